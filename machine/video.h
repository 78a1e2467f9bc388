// The graphics adapter of the machine and its framebuffer. The framebuffer
// holds one colour number per pixel, row by row; the palette turns colour
// numbers into the colours the adapter shows.
//
// Also here: the adapters' graphics modes as the graphics platform numbers
// them (driver and mode), and the platform's own state (GraphicsState), kept
// in the machine so that every fresh machine starts with graphics closed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/monochrome.h"

namespace dospc {

// The sixteen colours of the PC, 0xRRGGBB: those of the text attributes,
// and the default palette of the 16-colour graphics modes.
inline constexpr std::array<uint32_t, 16> kPcColors = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The display adapters. mda is the plain monochrome adapter: text only, no
// graphics for the graphics platform to find.
enum class Adapter { none, cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270, mda };

// The setting's name of an adapter ("vga", "herc", ...).
std::string_view adapter_name(Adapter a);
// Whether the adapter drives a monochrome monitor (mda, herc, egamono): its
// text is shown in intensities, underline and inverse of one phosphor
// colour, its graphics in that colour.
bool adapter_is_monochrome(Adapter a);
// The BIOS video mode of the adapter's text: 7 (80 x 25 monochrome) on a
// monochrome adapter, 3 (80 x 25 colour) on the others. The BIOS sets 7 on
// a monochrome adapter whichever text mode a program asks for.
uint8_t text_bios_mode(Adapter a);

// One graphics mode of a driver.
struct GfxModeInfo {
  int width = 0, height = 0;
  int colors = 0;        // 2, 4 or 16
  int bios_mode = -1;    // BIOS video mode number; -1 where the BIOS has none
};

// The mode `mode` of graphics driver `driver` (numbers as in
// foundation/graphics.h), or nullptr if that driver has no such mode.
const GfxModeInfo* gfx_mode_info(int driver, int mode);
// The driver number the adapter is detected as, or -2 (no adapter).
int adapter_driver(Adapter a);
// The adapter's highest mode of its own driver (0 for none).
int adapter_top_mode(Adapter a);
// Whether the adapter can show the modes of `driver` (its own driver, or a
// driver of an older adapter it is compatible with, as VGA runs CGA modes).
bool adapter_runs_driver(Adapter a, int driver);

// Viewport in screen pixels, inclusive, and whether drawing is clipped to it.
struct GfxViewport {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool clip = true;
};

// The graphics platform's state between calls.
struct GraphicsState {
  bool open = false;                 // between gfx_open and gfx_close
  std::array<bool, 11> registered{}; // by driver number: its image was handed over
  int status = 0;                    // last status, read by gfx_result
  int saved_bios_mode = 3;           // text mode from before gfx_open
  GfxViewport viewport;
  // Where pixels may land, in screen pixels, inclusive: the viewport when
  // clipping, else the screen; empty while closed. Kept ready so that a
  // pixel costs one test.
  int clip_left = 0, clip_top = 0, clip_right = -1, clip_bottom = -1;
  int color = 0;                     // drawing colour, as set
  int background = 0;
  int fill_pattern = 1, fill_color = 0;
  int pos_x = 0, pos_y = 0;          // current position
};

struct Video {
  Adapter adapter = Adapter::vga;
  Phosphor phosphor = Phosphor::green;  // the monitor's colour, for monochrome adapters
  bool graphics_on = false;     // the graphics screen is displayed (else text)
  bool graphics_shown = false;  // graphics has been on since the program started
  int driver = 0;               // graphics driver number of the mode set last
  int mode = 0;                 // graphics mode number
  int width = 0, height = 0;    // pixels of the mode
  int max_color = 0;            // largest colour number of the mode
  std::vector<uint8_t> framebuffer;
  std::array<uint32_t, 16> palette{};  // 0xRRGGBB for each colour number
  uint64_t generation = 0;             // bumped on every change, for hosts
  GraphicsState gfx;

  // Switches the adapter to a mode from gfx_mode_info: size, colours and
  // the adapter's default palette (on a monochrome adapter: black and the
  // phosphor's normal level); the framebuffer is cleared to colour 0.
  // Does not change whether graphics is displayed.
  void set_mode(int driver_number, int mode_number);
};

}  // namespace dospc
