/*
 * Turns machine state into 0xRRGGBB frames: render_text draws every cell from the 8 x 8 font and
 * then the cursor on top, render_graphics maps framebuffer bytes through the palette, and
 * expand_frame scales either result by whole factors. A frame is resized only when its size
 * differs, so a frame reused across calls keeps its buffer.
 */
#include "host/window_render.h"

#include <algorithm>

#include "machine/font8x8.h"

namespace dospc {

const std::array<uint32_t, 16> kPcColors = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr uint8_t kBlinkEnableBit = 0x20;
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;

bool blink_enabled(const Machine& m) { return (m.mode_register & kBlinkEnableBit) != 0; }

struct CellColors {
  uint32_t fg, bg;
};

// With blinking on, bit 7 leaves the background, which then has only 8 colours, and in the hidden
// phase the foreground takes the background colour. Example: attr 0x9E gives background 1 and
// foreground 14, both 1 while blink_visible is false; with blinking off the background is 9.
CellColors cell_colors(uint8_t attr, bool blink_mode, bool blink_visible) {
  if (!blink_mode) return {kPcColors[attr & 0x0F], kPcColors[attr >> 4]};
  uint32_t bg = kPcColors[(attr >> 4) & 0x07];
  bool hidden = (attr & 0x80) && !blink_visible;
  return {hidden ? bg : kPcColors[attr & 0x0F], bg};
}

void draw_cell(Frame& frame, int col, int row, uint8_t ch, CellColors c) {
  const uint8_t* glyph = font8x8_glyph(ch);
  for (int line = 0; line < kCellHeight; ++line) {
    uint8_t bits = glyph[line / 2];  // each font row shows on two scan lines
    uint32_t* out = &frame.pixels[static_cast<std::size_t>(row * kCellHeight + line) * frame.width +
                                  col * kCellWidth];
    for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x80 >> x)) ? c.fg : c.bg;
  }
}

void draw_cursor(Frame& frame, int col, int row, uint32_t color) {
  for (int line = kCursorFirstLine; line <= kCursorLastLine; ++line) {
    uint32_t* out = &frame.pixels[static_cast<std::size_t>(row * kCellHeight + line) * frame.width +
                                  col * kCellWidth];
    std::fill(out, out + kCellWidth, color);
  }
}

}  // namespace

void render_text(const Machine& m, BlinkPhase phase, Frame& frame) {
  if (frame.width != kTextPixelWidth || frame.height != kTextPixelHeight)
    frame.resize(kTextPixelWidth, kTextPixelHeight);
  bool blink_mode = blink_enabled(m);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col) {
      const Cell& cell = m.text.at(col, row);
      draw_cell(frame, col, row, cell.ch, cell_colors(cell.attr, blink_mode, phase.blink_visible));
    }
  int col = m.text.cursor_col, row = m.text.cursor_row;
  // Drawn after the cells so it stays on top; a cursor position off the screen draws nothing.
  if (phase.cursor_visible && col >= 0 && col < kTextCols && row >= 0 && row < kTextRows)
    draw_cursor(frame, col, row, kPcColors[m.text.at(col, row).attr & 0x0F]);
}

void render_graphics(const Video& video, Frame& frame) {
  int w = std::max(video.width, 1), h = std::max(video.height, 1);
  if (frame.width != w || frame.height != h) frame.resize(w, h);
  // Copies only what both buffers hold, taking the low four bits of each byte as the palette
  // index; pixels past a short framebuffer get palette entry 0.
  std::size_t n = std::min(frame.pixels.size(), video.framebuffer.size());
  for (std::size_t i = 0; i < n; ++i) frame.pixels[i] = video.palette[video.framebuffer[i] & 0x0F];
  std::fill(frame.pixels.begin() + static_cast<std::ptrdiff_t>(n), frame.pixels.end(),
            video.palette[0]);
}

bool text_has_blinking_cells(const Machine& m) {
  if (!blink_enabled(m)) return false;
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col)
      if (m.text.at(col, row).attr & 0x80) return true;
  return false;
}

void expand_frame(const Frame& src, int ix, int iy, Frame& out) {
  ix = std::max(ix, 1);
  iy = std::max(iy, 1);
  if (out.width != src.width * ix || out.height != src.height * iy)
    out.resize(src.width * ix, src.height * iy);
  for (int y = 0; y < src.height; ++y) {
    uint32_t* first = &out.pixels[static_cast<std::size_t>(y) * iy * out.width];
    const uint32_t* in = &src.pixels[static_cast<std::size_t>(y) * src.width];
    for (int x = 0; x < src.width; ++x) std::fill(first + x * ix, first + (x + 1) * ix, in[x]);
    // Each source row is widened once into the first output row, then copied down; ix 2, iy 2
    // turns a row AB into two rows AABB.
    for (int r = 1; r < iy; ++r) std::copy(first, first + out.width, first + r * out.width);
  }
}

}  // namespace dospc
