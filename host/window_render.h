// The pictures the window shows, drawn from the machine without any window
// system: the 80 x 25 text screen as a VGA text screen (8 x 16 cells from
// the 8 x 8 font, each font row doubled) and the graphics framebuffer in its
// palette colours. Pixels are 0xRRGGBB.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/machine.h"

namespace dospc {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kTextPixelWidth = kTextCols * kCellWidth;    // 640
constexpr int kTextPixelHeight = kTextRows * kCellHeight;  // 400

// The 16 colours of the PC's text attributes, 0xRRGGBB.
extern const std::array<uint32_t, 16> kPcColors;

struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row by row

  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
  }
};

// What changes with time on the text screen.
struct BlinkPhase {
  bool blink_visible = true;   // blinking characters are shown in this phase
  bool cursor_visible = true;  // the cursor is shown in this phase
  bool operator==(const BlinkPhase&) const = default;
};

// Draws the text screen into frame (640 x 400). With mode register bit 5
// set, attribute bit 7 blinks (the character is hidden while
// !phase.blink_visible); otherwise it selects the bright backgrounds. The
// cursor is the cell's foreground colour on scan lines 13-14 of its cell.
void render_text(const Machine& m, BlinkPhase phase, Frame& frame);

// Draws the graphics framebuffer into frame (the mode's width x height).
void render_graphics(const Video& video, Frame& frame);

// Whether any cell of the text screen blinks (so a phase flip changes the
// picture).
bool text_has_blinking_cells(const Machine& m);

// Copies src into out with each pixel repeated ix times across and iy times
// down: the sharp first step of scaling a picture with non-square pixels.
void expand_frame(const Frame& src, int ix, int iy, Frame& out);

}  // namespace dospc
