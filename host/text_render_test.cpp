/*
 * Checks render_text and window_frame_size by setting a few cells on a Machine, rendering into a
 * Frame and comparing every pixel of a cell with the glyph bits of the mode that text_mode_for
 * gives for the adapter. expect_cell and expect_plain_cell take the cell size and the frame layout
 * from that mode, so the same checks serve 8-dot and 9-dot cells alike. The cases cover the colour
 * attributes, blink against a bright background, the cursor lines, the monochrome phosphor's
 * intensities, underline and inverse, and the window's frame size.
 */
#include "host/text_render.h"

#include <gtest/gtest.h>

#include "machine/text_mode.h"

namespace dospc {
namespace {

// Checks that a cell of a text frame shows ch's glyph of the adapter's
// text mode (ninth column included) in fg on bg.
void expect_cell(const Frame& f, Adapter a, int col, int row, uint8_t ch, uint32_t fg, uint32_t bg) {
  const TextMode& mode = text_mode_for(a);
  for (int line = 0; line < mode.cell_height; ++line)
    for (int x = 0; x < mode.cell_width; ++x) {
      // row_bits holds the row with the leftmost pixel in the highest of cell_width bits, so the
      // shift by cell_width - 1 - x picks pixel x: on a 9-wide cell, x = 0 reads bit 8 and x = 8
      // reads bit 0, which is how the ninth column gets checked.
      bool on = mode.row_bits(ch, line) >> (mode.cell_width - 1 - x) & 1;
      ASSERT_EQ(on ? fg : bg, f.at(col * mode.cell_width + x, row * mode.cell_height + line))
          << "cell " << col << "," << row << " line " << line << " x " << x;
    }
}

// A cell of one colour all over.
void expect_plain_cell(const Frame& f, Adapter a, int col, int row, uint32_t color) {
  const TextMode& mode = text_mode_for(a);
  for (int line = 0; line < mode.cell_height; ++line)
    for (int x = 0; x < mode.cell_width; ++x)
      ASSERT_EQ(color, f.at(col * mode.cell_width + x, row * mode.cell_height + line))
          << "cell " << col << "," << row << " line " << line << " x " << x;
}

TEST(TextRender, CellsInTheAdaptersFontAndAttributeColours) {
  for (Adapter a : {Adapter::vga, Adapter::ega, Adapter::cga, Adapter::pc3270}) {
    SCOPED_TRACE(std::string(adapter_name(a)));
    Machine m;
    m.video.adapter = a;
    m.text.at(3, 2) = Cell{'A', 0x1E};  // yellow on blue
    m.text.at(4, 2) = Cell{0xC4, 0x1E};  // ─: on nine-dot cells it runs through the ninth column
    m.text.at(79, 24) = Cell{0x81, 0x70};
    // The cursor sits on row 10, away from every cell checked below, so it cannot light any of
    // their pixels.
    m.text.cursor_col = 0;
    m.text.cursor_row = 10;
    Frame f;
    render_text(m, {}, f);
    ASSERT_EQ(text_mode_for(a).width(), f.width);
    ASSERT_EQ(text_mode_for(a).height(), f.height);
    // Attribute 1Eh: the background nibble 1 gives 0000AA and the foreground E gives FFFF55.
    expect_cell(f, a, 3, 2, 'A', 0xFFFF55, 0x0000AA);
    expect_cell(f, a, 4, 2, 0xC4, 0xFFFF55, 0x0000AA);
    // Attribute 70h: foreground 0 is black on a light grey AAAAAA background.
    expect_cell(f, a, 79, 24, 0x81, 0x000000, 0xAAAAAA);
    // A cell that was never written renders as a space in light grey on black.
    expect_cell(f, a, 5, 2, ' ', 0xAAAAAA, 0x000000);
  }
}

TEST(TextRender, AttributeBit7BlinksOrBrightensBackground) {
  struct Case {
    uint8_t mode_register;
    bool blink_visible;
    uint32_t fg, bg;
  };
  // 9Ch: bit 7, background 1 (blue), foreground light red.
  const Case cases[] = {
      {0x29, true, 0xFF5555, 0x0000AA},   // blink enabled, character shown
      {0x29, false, 0x0000AA, 0x0000AA},  // blink enabled, character hidden
      {0x09, true, 0xFF5555, 0x5555FF},   // blink off: bright blue background
      {0x09, false, 0xFF5555, 0x5555FF},  // ... and nothing blinks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode_register) << " visible "
                                      << c.blink_visible);
    Machine m;
    // 29h has mode register bit 5 set, so attribute bit 7 blinks; 09h leaves bit 5 clear, so bit 7
    // brightens the background from 0000AA to 5555FF.
    m.mode_register = c.mode_register;
    m.text.at(5, 4) = Cell{'X', 0x9C};
    m.text.at(6, 4) = Cell{'X', 0x1C};  // no bit 7: never hidden
    Frame f;
    // The cursor phase is off, so the cursor cannot change any pixel of the cells checked. In the
    // hidden phase fg equals bg, so the whole cell must be plain blue.
    render_text(m, {c.blink_visible, false}, f);
    expect_cell(f, Adapter::vga, 5, 4, 'X', c.fg, c.bg);
    expect_cell(f, Adapter::vga, 6, 4, 'X', 0xFF5555, 0x0000AA);
    // Only the 9Ch cell has bit 7, so blinking cells exist exactly when the register enables
    // blinking.
    EXPECT_EQ(c.mode_register == 0x29, text_has_blinking_cells(m));
  }
}

TEST(TextRender, CursorOnTheModesCursorLines) {
  for (Adapter a : {Adapter::vga, Adapter::cga, Adapter::mda}) {
    SCOPED_TRACE(std::string(adapter_name(a)));
    const TextMode& mode = text_mode_for(a);
    Machine m;
    m.video.adapter = a;
    m.text.at(10, 5) = Cell{' ', 0x0F};
    m.text.cursor_col = 10;
    m.text.cursor_row = 5;
    Frame on, off;
    render_text(m, {true, true}, on);
    render_text(m, {true, false}, off);
    // The cell is a space in 0Fh, so its glyph is blank and only the cursor can light column 3;
    // the first cursor line must come out non-black.
    uint32_t lit = on.at(10 * mode.cell_width + 3, 5 * mode.cell_height + mode.cursor_first);
    EXPECT_NE(0u, lit);
    for (int line = 0; line < mode.cell_height; ++line) {
      SCOPED_TRACE(line);
      bool cursor = line >= mode.cursor_first && line <= mode.cursor_last;
      // Every line between cursor_first and cursor_last shows the same colour, and every other
      // line stays background black.
      EXPECT_EQ(cursor ? lit : 0u, on.at(10 * mode.cell_width + 3, 5 * mode.cell_height + line));
      EXPECT_EQ(0u, off.at(10 * mode.cell_width + 3, 5 * mode.cell_height + line));
    }
  }
}

TEST(TextRender, MonochromeCellsInThePhosphor) {
  const uint32_t normal = phosphor_color(Phosphor::amber, Intensity::normal);
  const uint32_t bright = phosphor_color(Phosphor::amber, Intensity::bright);
  Machine m;
  m.video.adapter = Adapter::herc;
  m.video.phosphor = Phosphor::amber;
  m.mode_register = 0x28;
  m.text.cursor_row = 24;
  // In order: normal, bright, underline, bright underline, inverse, inverse with bit 7, two
  // attributes that show nothing, bright with bit 7, and 1Eh.
  const uint8_t attrs[] = {0x07, 0x0F, 0x01, 0x09, 0x70, 0xF0, 0x00, 0x77, 0x8F, 0x1E};
  for (int i = 0; i < 10; ++i) m.text.at(i, 3) = Cell{'g', attrs[i]};
  const TextMode& mode = text_mode_for(Adapter::herc);

  // 28h enables blinking and 08h does not; under 08h the visible flag must change nothing.
  for (uint8_t reg : {0x28, 0x08})
    for (bool visible : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "register " << int(reg) << " visible " << visible);
      m.mode_register = reg;
      Frame f;
      render_text(m, {visible, false}, f);
      ASSERT_EQ(720, f.width);
      ASSERT_EQ(350, f.height);
      expect_cell(f, Adapter::herc, 0, 3, 'g', normal, 0);
      expect_cell(f, Adapter::herc, 1, 3, 'g', bright, 0);
      expect_cell(f, Adapter::herc, 9, 3, 'g', bright, 0);  // colours mean nothing here
      // Underline: the cell's last line lit across, ninth column included.
      for (int col : {2, 3})
        for (int x = 0; x < 9; ++x)
          EXPECT_EQ(col == 2 ? normal : bright, f.at(col * 9 + x, 3 * 14 + mode.underline_line));
      expect_cell(f, Adapter::herc, 4, 3, 'g', 0, normal);  // inverse
      expect_plain_cell(f, Adapter::herc, 6, 3, 0);         // nothing shows
      expect_plain_cell(f, Adapter::herc, 7, 3, 0);
      bool blinking = reg == 0x28;
      if (blinking && !visible) {
        // F0h in the hidden phase loses its glyph and leaves only the inverse background.
        expect_plain_cell(f, Adapter::herc, 5, 3, normal);  // inverse, character gone
        expect_plain_cell(f, Adapter::herc, 8, 3, 0);
      } else {
        // With blinking off, bit 7 of F0h brightens the inverse background from normal to bright.
        expect_cell(f, Adapter::herc, 5, 3, 'g', 0, blinking ? normal : bright);
        expect_cell(f, Adapter::herc, 8, 3, 'g', bright, 0);
      }
    }
}

TEST(TextRender, WindowFrameFitsTheTextWidth) {
  // The 720-pixel text of VGA and Hercules gets the 720 x 540 frame; EGA and CGA keep 640 x 480.
  EXPECT_EQ((FrameSize{720, 540}), window_frame_size(Adapter::vga));
  EXPECT_EQ((FrameSize{720, 540}), window_frame_size(Adapter::herc));
  EXPECT_EQ((FrameSize{640, 480}), window_frame_size(Adapter::ega));
  EXPECT_EQ((FrameSize{640, 480}), window_frame_size(Adapter::cga));
}

}  // namespace
}  // namespace dospc
