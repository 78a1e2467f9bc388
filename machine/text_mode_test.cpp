/*
 * Checks the text modes that text_mode_for returns: each adapter's cell and screen size, and its
 * cursor and underline lines. It checks that each character set is blank only at 0, space and FFh,
 * with distinct glyphs where other code pages differ, and that row_bits fills a ninth column only
 * for line-drawing characters.
 */
#include "machine/text_mode.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace dospc {
namespace {

TEST(TextMode, EachAdapterHasItsCell) {
  struct Case {
    Adapter adapter;
    int cell_width, cell_height, width, height;
  };
  // Screen sizes are 80 x 25 cells: 9 x 80 = 720 and 8 x 80 = 640 across, 16 x 25 = 400, 14 x 25 =
  // 350 and 8 x 25 = 200 down.
  const Case cases[] = {
      {Adapter::vga, 9, 16, 720, 400},    {Adapter::none, 9, 16, 720, 400},
      {Adapter::mcga, 8, 16, 640, 400},   {Adapter::att400, 8, 16, 640, 400},
      {Adapter::ega, 8, 14, 640, 350},    {Adapter::ega64, 8, 14, 640, 350},
      {Adapter::egamono, 9, 14, 720, 350}, {Adapter::herc, 9, 14, 720, 350},
      {Adapter::mda, 9, 14, 720, 350},    {Adapter::pc3270, 9, 14, 720, 350},
      {Adapter::cga, 8, 8, 640, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adapter_name(c.adapter)));
    const TextMode& mode = text_mode_for(c.adapter);
    EXPECT_EQ(c.cell_width, mode.cell_width);
    EXPECT_EQ(c.cell_height, mode.cell_height);
    EXPECT_EQ(c.width, mode.width());
    EXPECT_EQ(c.height, mode.height());
    // Every cursor spans two adjacent scan lines inside its cell.
    EXPECT_LT(mode.cursor_last, c.cell_height);
    EXPECT_EQ(mode.cursor_first + 1, mode.cursor_last);
  }
  EXPECT_EQ(13, text_mode_for(Adapter::vga).cursor_first);
  // A 14-line cell puts the cursor at 14 - 3 = 11 and, as checked below, the underline at 14 - 1 =
  // 13.
  EXPECT_EQ(11, text_mode_for(Adapter::mda).cursor_first);
  // The 8-line cell is the exception: 6, not 8 - 3 = 5.
  EXPECT_EQ(6, text_mode_for(Adapter::cga).cursor_first);
  EXPECT_EQ(13, text_mode_for(Adapter::mda).underline_line);
}

// The glyph of ch as its rows' bits.
std::vector<uint16_t> glyph(const TextMode& mode, uint8_t ch) {
  std::vector<uint16_t> rows;
  for (int line = 0; line < mode.cell_height; ++line) rows.push_back(mode.row_bits(ch, line));
  return rows;
}

TEST(TextMode, CharacterSetsAreInCodePage437Order) {
  // One adapter for each character set: 8 x 16, 8 x 14 and 8 x 8.
  for (Adapter a : {Adapter::vga, Adapter::ega, Adapter::cga}) {
    const TextMode& mode = text_mode_for(a);
    SCOPED_TRACE(mode.cell_height);
    const std::vector<uint16_t> blank(static_cast<std::size_t>(mode.cell_height), 0);
    EXPECT_EQ(blank, glyph(mode, 0));
    EXPECT_EQ(blank, glyph(mode, ' '));
    EXPECT_EQ(blank, glyph(mode, 0xFF));
    // Every other code from 1 to FEh must light at least one pixel.
    for (int ch = 1; ch < 0xFF; ++ch)
      if (ch != ' ') {
        EXPECT_NE(blank, glyph(mode, static_cast<uint8_t>(ch))) << ch;
      }
    // Capital and small umlauts, cent and yen (where code pages 850 and 865
    // differ from 437), smiley faces: all distinct.
    std::set<std::vector<uint16_t>> seen;
    for (uint8_t ch : {0x01, 0x02, 0x84, 0x8E, 0x94, 0x99, 0x81, 0x9A, 0x9B, 0x9D, 0xAF, 0xE1, 0x4F, 0x6F})  // ... and O, o
      EXPECT_TRUE(seen.insert(glyph(mode, ch)).second) << int(ch);
  }
}

TEST(TextMode, NinthColumnRepeatsOnlyForLineDrawing) {
  const TextMode& vga = text_mode_for(Adapter::vga);
  const TextMode& ega = text_mode_for(Adapter::ega);
  for (int line = 0; line < vga.cell_height; ++line) {
    SCOPED_TRACE(line);
    // DBh lies in C0h-DFh, so bit 0 repeats the eighth column: FFh << 1 | 1 = 1FFh.
    EXPECT_EQ(0x1FF, vga.row_bits(0xDB, line));                       // full block: 9 lit
    // B2h is below C0h, so its ninth column stays blank.
    EXPECT_EQ(0, vga.row_bits(0xB2, line) & 1);                       // ▓ is no line-drawing character
    EXPECT_EQ(vga.row_bits(0xC4, line) >> 1 & 1, vga.row_bits(0xC4, line) & 1);  // ─
    EXPECT_EQ(0, vga.row_bits('M', line) & 1);
  }
  // An eight-dot cell returns the font byte unshifted, FFh.
  EXPECT_EQ(0xFF, ega.row_bits(0xDB, 5));  // eight-dot cells have no ninth column
  EXPECT_EQ(0x1FF, text_mode_for(Adapter::herc).row_bits(0xC4, 7));  // ─ runs on into the next cell
}

}  // namespace
}  // namespace dospc
