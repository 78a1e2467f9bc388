/*
 * Draws the mouse driver's 16 by 16 pointer into a copy of the framebuffer, never into the
 * machine's own. frame_with_pointer copies, checks with pointer_shown, and has draw_pointer apply
 * the screen and cursor masks to each pixel that lies inside the picture.
 */
#include "host/pointer.h"

namespace dospc {
namespace {

// All bits of the colour numbers up to max_color.
uint8_t color_bits_of(int max_color) {
  uint8_t bits = 0;
  while (bits < max_color) bits = static_cast<uint8_t>(bits << 1 | 1);
  return bits;
}

}  // namespace

bool pointer_shown(const Machine& m) {
  return m.mouse_driver.visible() && m.video.graphics_on && !m.video.framebuffer.empty();
}

void draw_pointer(const MouseDriver& driver, int width, int height, uint8_t color_bits,
                  std::span<uint8_t> frame) {
  const PointerShape& shape = driver.shape();
  // The hot spot sits at the driver's position, so the shape starts hot_x, hot_y up and left of
  // it.
  int left = driver.x() - shape.hot_x, top = driver.y() - shape.hot_y;
  for (int row = 0; row < 16; ++row) {
    int y = top + row;
    if (y < 0 || y >= height) continue;
    for (int col = 0; col < 16; ++col) {
      int x = left + col;
      if (x < 0 || x >= width) continue;
      // Bit 15 is the leftmost column.
      uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      uint8_t and_mask = shape.screen_mask[row] & bit ? color_bits : 0;
      uint8_t xor_mask = shape.cursor_mask[row] & bit ? color_bits : 0;
      uint8_t& pixel = frame[static_cast<std::size_t>(y) * width + x];
      // A set screen-mask bit keeps the pixel's colour bits, and a set cursor-mask bit then flips
      // them; bits above color_bits are cleared.
      pixel = static_cast<uint8_t>((pixel & and_mask) ^ xor_mask);
    }
  }
}

std::vector<uint8_t> frame_with_pointer(const Machine& m) {
  const Video& v = m.video;
  std::vector<uint8_t> frame = v.framebuffer;
  // The size test keeps draw_pointer from writing past a framebuffer smaller than width times
  // height.
  if (pointer_shown(m) && frame.size() >= static_cast<std::size_t>(v.width) * v.height)
    draw_pointer(m.mouse_driver, v.width, v.height, color_bits_of(v.max_color), frame);
  return frame;
}

}  // namespace dospc
