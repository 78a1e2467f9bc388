// A picture as the hosts draw it: pixels 0xRRGGBB, row by row, and the
// phase of what blinks on a text screen.
#pragma once

#include <cstdint>
#include <vector>

namespace dospc {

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

}  // namespace dospc
