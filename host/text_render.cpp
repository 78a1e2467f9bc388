/*
 * Paints the machine's text screen into a pixel frame. render_text sizes the frame to the
 * adapter's text mode. A TextDrawer then paints every cell from its character's glyph rows and its
 * attribute, read as colour or monochrome, and draws the cursor over the cells when the phase
 * shows it. text_has_blinking_cells tells a caller whether the blink phase matters at all.
 * window_frame_size gives a 4:3 window size.
 */
#include "host/text_render.h"

#include <algorithm>

#include "machine/monochrome.h"
#include "machine/text_mode.h"

namespace dospc {

namespace {

// When this mode-register bit is set, attribute bit 7 means blink instead of a bright background.
constexpr uint8_t kBlinkEnableBit = 0x20;
constexpr uint8_t kBit7 = 0x80, kIntensityBit = 0x08;

bool blink_enabled(const Machine& m) { return (m.mode_register & kBlinkEnableBit) != 0; }

// How one cell is drawn: its two colours, whether its character (with its
// underline) shows in this blink phase, and whether it is underlined.
struct CellLook {
  uint32_t fg, bg;
  bool character = true;
  bool underline = false;
};

// Example attr 0x9E: without blink mode the background is kPcColors[9]. With it the background is
// kPcColors[1], and the character shows only in the visible phase.
CellLook colour_look(uint8_t attr, bool blink_mode, bool blink_visible) {
  if (!blink_mode) return {kPcColors[attr & 0x0F], kPcColors[attr >> 4]};
  CellLook look{kPcColors[attr & 0x0F], kPcColors[(attr >> 4) & 0x07]};
  look.character = !(attr & kBit7) || blink_visible;
  return look;
}

CellLook mono_look(uint8_t attr, Phosphor phosphor, bool blink_mode, bool blink_visible) {
  MonoAttribute mono = decode_mono_attribute(attr, blink_mode);
  CellLook look{phosphor_color(phosphor, mono.foreground), phosphor_color(phosphor, mono.background)};
  // A hidden blinking cell is filled with the background colour.
  look.character = !mono.blink || blink_visible;  // a dark character too: inverse
  look.underline = mono.underline;
  return look;
}

class TextDrawer {
 public:
  TextDrawer(const Machine& m, Frame& frame)
      : m_(m), mode_(text_mode_for(m.video.adapter)), frame_(frame),
        mono_(adapter_is_monochrome(m.video.adapter)), blink_mode_(blink_enabled(m)) {}

  void draw_cells(bool blink_visible) {
    for (int row = 0; row < kTextRows; ++row)
      for (int col = 0; col < kTextCols; ++col) {
        const Cell& cell = m_.text.at(col, row);
        draw_cell(col, row, cell.ch, look_of(cell.attr, blink_visible));
      }
  }

  // A cursor outside the screen draws nothing. Its colour is the cell's foreground, and it fills
  // whole pixel lines from cursor_first to cursor_last inclusive.
  void draw_cursor() {
    int col = m_.text.cursor_col, row = m_.text.cursor_row;
    if (col < 0 || col >= kTextCols || row < 0 || row >= kTextRows) return;
    uint8_t attr = m_.text.at(col, row).attr;
    uint32_t color = mono_ ? phosphor_color(m_.video.phosphor, (attr & kIntensityBit) ? Intensity::bright
                                                                                     : Intensity::normal)
                           : kPcColors[attr & 0x0F];
    for (int line = mode_.cursor_first; line <= mode_.cursor_last; ++line) {
      uint32_t* out = pixel(col, row, line);
      std::fill(out, out + mode_.cell_width, color);
    }
  }

 private:
  CellLook look_of(uint8_t attr, bool blink_visible) const {
    return mono_ ? mono_look(attr, m_.video.phosphor, blink_mode_, blink_visible)
                 : colour_look(attr, blink_mode_, blink_visible);
  }

  uint32_t* pixel(int col, int row, int line) {
    return &frame_.pixels[static_cast<std::size_t>(row * mode_.cell_height + line) * frame_.width +
                          col * mode_.cell_width];
  }

  void draw_cell(int col, int row, uint8_t ch, const CellLook& look) {
    const int w = mode_.cell_width;
    for (int line = 0; line < mode_.cell_height; ++line) {
      uint32_t* out = pixel(col, row, line);
      // A hidden character hides its underline too, leaving only the background.
      if (!look.character) {
        std::fill(out, out + w, look.bg);
        continue;
      }
      // The underline line replaces that glyph row completely.
      if (look.underline && line == mode_.underline_line) {
        std::fill(out, out + w, look.fg);
        continue;
      }
      uint16_t bits = mode_.row_bits(ch, line);
      // The glyph's leftmost pixel is its highest used bit: with w = 8, bit 7 is x = 0.
      for (int x = 0; x < w; ++x) out[x] = (bits >> (w - 1 - x) & 1) ? look.fg : look.bg;
    }
  }

  // References only: a TextDrawer must not outlive the machine or the frame it was made with.
  const Machine& m_;
  const TextMode& mode_;
  Frame& frame_;
  bool mono_;
  bool blink_mode_;
};

}  // namespace

void render_text(const Machine& m, BlinkPhase phase, Frame& frame) {
  const TextMode& mode = text_mode_for(m.video.adapter);
  // The frame is resized only when its size differs from the mode's, so the usual path reuses its
  // pixels.
  if (frame.width != mode.width() || frame.height != mode.height())
    frame.resize(mode.width(), mode.height());
  TextDrawer drawer(m, frame);
  drawer.draw_cells(phase.blink_visible);
  // The cursor is drawn after the cells so that it lies over the character.
  if (phase.cursor_visible) drawer.draw_cursor();
}

bool text_has_blinking_cells(const Machine& m) {
  // Without blink mode, bit 7 is a background bit, so nothing blinks.
  if (!blink_enabled(m)) return false;
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col)
      if (m.text.at(col, row).attr & kBit7) return true;
  return false;
}

// The width is at least 640 and the height is three quarters of the width. A 720-wide mode gives
// 720 x 540; a narrower mode gives 640 x 480.
FrameSize window_frame_size(Adapter a) {
  const int width = std::max(640, text_mode_for(a).width());
  return {width, width * 3 / 4};
}

}  // namespace dospc
