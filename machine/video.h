// The graphics adapter of the machine and its framebuffer. The framebuffer
// holds one colour number per pixel, row by row; the palette turns colour
// numbers into the colours the adapter shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dospc {

enum class Adapter { none, cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270 };

// The setting's name of an adapter ("vga", "herc", ...).
std::string_view adapter_name(Adapter a);

struct Video {
  Adapter adapter = Adapter::vga;
  bool graphics_on = false;     // the graphics screen is displayed (else text)
  bool graphics_shown = false;  // graphics has been on since the program started
  int driver = 0;               // graphics driver number of the mode set last
  int mode = 0;                 // graphics mode number
  int width = 0, height = 0;    // pixels of the mode
  int max_color = 0;            // largest colour number of the mode
  std::vector<uint8_t> framebuffer;
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB for each colour number
  uint64_t generation = 0;             // bumped on every change, for hosts
};

}  // namespace dospc
