/*
 * Maps the graphics platform's driver and mode numbers to each adapter's modes and default
 * palettes, and switches a Video to one of them. gfx_mode_info is the one lookup into the mode
 * table: adapter_top_mode and set_mode both go through it, so a driver and mode pair missing from
 * the table is refused the same way everywhere. set_mode replaces size, colours, framebuffer and
 * palette together and bumps generation so that hosts see the change.
 */
#include "machine/video.h"

#include <algorithm>

namespace dospc {
namespace {

// Every driver's row has this many entries, so mode numbers run 0 to 5.
constexpr int kMaxModes = 6;

// Modes by driver number; width 0 marks a mode the driver does not have.
using ModeRow = std::array<GfxModeInfo, kMaxModes>;
constexpr GfxModeInfo kCga4{320, 200, 4, 0x04}, kCga2{640, 200, 2, 0x06};
constexpr GfxModeInfo kEgaLo{640, 200, 16, 0x0E}, kEgaHi{640, 350, 16, 0x10};
// Indexed by driver number 0 to 10. A row with fewer than six entries is padded with
// value-initialised modes of width 0, so EGA has only modes 0 and 1, and EGA mono has only mode 3,
// after three empty entries.
constexpr std::array<ModeRow, 11> kModes = {{
    {},                                                                    // 0 detect
    {{kCga4, kCga4, kCga4, kCga4, kCga2}},                                 // 1 CGA
    {{kCga4, kCga4, kCga4, kCga4, kCga2, {640, 480, 2, 0x11}}},            // 2 MCGA
    {{kEgaLo, kEgaHi}},                                                    // 3 EGA
    {{kEgaLo, {640, 350, 4, 0x10}}},                                       // 4 EGA 64 KB
    {{{}, {}, {}, {640, 350, 2, 0x0F}}},                                   // 5 EGA mono
    {},                                                                    // 6 unused
    {{{720, 348, 2, -1}}},                                                 // 7 Hercules
    {{kCga4, kCga4, kCga4, kCga4, kCga2, {640, 400, 2, 0x40}}},            // 8 AT&T
    {{kEgaLo, kEgaHi, {640, 480, 16, 0x12}}},                              // 9 VGA
    {{{720, 350, 2, -1}}},                                                 // 10 PC 3270
}};

// The four fixed CGA palettes of the 320 x 200 modes, one per mode 0-3.
constexpr std::array<std::array<uint32_t, 4>, 4> kCgaPalettes = {{
    {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55},
    {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF},
    {0x000000, 0x00AA00, 0xAA0000, 0xAA5500},
    {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA},
}};

// A two-colour mode keeps black and sets colour 1 to white, and a 16-colour mode keeps kPcColors.
// Example: driver 1, mode 2, with 4 colours copies kCgaPalettes[2]. The driver 4 test comes first
// because its four-colour mode 1 would otherwise take CGA palette 1 (1 & 3).
std::array<uint32_t, 16> default_palette(int driver, int mode, int colors) {
  std::array<uint32_t, 16> p = kPcColors;
  if (colors == 2) {
    p[1] = 0xFFFFFF;
  } else if (colors == 4 && driver == 4) {
    p[1] = 0x00AAAA, p[2] = 0xAA00AA, p[3] = 0xFFFFFF;  // EGA 64 KB high resolution
  } else if (colors == 4) {
    std::copy(kCgaPalettes[mode & 3].begin(), kCgaPalettes[mode & 3].end(), p.begin());
  }
  return p;
}

}  // namespace

std::string_view adapter_name(Adapter a) {
  switch (a) {
    case Adapter::none: return "none";
    case Adapter::cga: return "cga";
    case Adapter::mcga: return "mcga";
    case Adapter::ega: return "ega";
    case Adapter::ega64: return "ega64";
    case Adapter::egamono: return "egamono";
    case Adapter::herc: return "herc";
    case Adapter::att400: return "att400";
    case Adapter::vga: return "vga";
    case Adapter::pc3270: return "pc3270";
    case Adapter::mda: return "mda";
  }
  return "none";
}

bool adapter_is_monochrome(Adapter a) {
  return a == Adapter::mda || a == Adapter::herc || a == Adapter::egamono;
}

uint8_t text_bios_mode(Adapter a) { return adapter_is_monochrome(a) ? 7 : 3; }

// Both numbers are range-checked before the table is indexed. An entry of width 0 counts as
// absent, so the result is either a real mode or nullptr.
const GfxModeInfo* gfx_mode_info(int driver, int mode) {
  if (driver < 0 || driver >= static_cast<int>(kModes.size()) || mode < 0 || mode >= kMaxModes)
    return nullptr;
  const GfxModeInfo& info = kModes[driver][mode];
  return info.width > 0 ? &info : nullptr;
}

int adapter_driver(Adapter a) {
  switch (a) {
    case Adapter::none:
    case Adapter::mda: return -2;  // nothing the graphics platform can use
    case Adapter::cga: return 1;
    case Adapter::mcga: return 2;
    case Adapter::ega: return 3;
    case Adapter::ega64: return 4;
    case Adapter::egamono: return 5;
    case Adapter::herc: return 7;
    case Adapter::att400: return 8;
    case Adapter::vga: return 9;
    case Adapter::pc3270: return 10;
  }
  return -2;
}

// Keeps the last mode that exists. For example, VGA (driver 9) gives 2, EGA mono gives 3, Hercules
// gives 0, and an adapter without a driver also gives 0.
int adapter_top_mode(Adapter a) {
  int driver = adapter_driver(a);
  if (driver < 0) return 0;
  int top = 0;
  for (int mode = 0; mode < kMaxModes; ++mode)
    if (gfx_mode_info(driver, mode)) top = mode;
  return top;
}

bool adapter_runs_driver(Adapter a, int driver) {
  int own = adapter_driver(a);
  if (own < 0) return false;
  if (driver == own) return true;
  // MCGA, EGA, EGA 64 KB and AT&T also run the CGA driver 1; VGA runs drivers 1 to 4; every other
  // adapter runs only its own driver.
  switch (a) {
    case Adapter::mcga:
    case Adapter::ega:
    case Adapter::ega64:
    case Adapter::att400: return driver == 1;
    case Adapter::vga: return driver == 1 || driver == 2 || driver == 3 || driver == 4;
    default: return false;
  }
}

void Video::set_mode(int driver_number, int mode_number) {
  const GfxModeInfo* info = gfx_mode_info(driver_number, mode_number);
  // An unknown pair leaves every field, generation included, as it was.
  if (!info) return;
  driver = driver_number;
  mode = mode_number;
  width = info->width;
  height = info->height;
  // For example, 15 for a 16-colour mode and 1 for a two-colour one.
  max_color = info->colors - 1;
  framebuffer.assign(static_cast<std::size_t>(width) * height, 0);
  palette = default_palette(driver_number, mode_number, info->colors);
  if (adapter_is_monochrome(adapter)) {
    // A graphics pixel is lit or dark; Hercules and EGA graphics have no
    // intensity of their own, so lit is the phosphor's normal level.
    palette.fill(phosphor_color(phosphor, Intensity::normal));
    // Colour 0 stays dark after the fill.
    palette[0] = 0x000000;
  }
  ++generation;
}

}  // namespace dospc
