// The platform settings: the emulated PC's set-up, read once from the
// environment at start-up, like a configuration of real hardware.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/disk.h"
#include "machine/video.h"

namespace dospc {

enum class DisplayChoice { automatic, terminal, window, headless };
// How the terminal draws the graphics screen: automatic asks the terminal
// which image protocol it takes.
enum class PictureChoice { automatic, symbols, sixel, kitty };

struct Settings {
  DisplayChoice display = DisplayChoice::automatic;
  Adapter adapter = Adapter::vga;
  bool mouse_present = true;
  uint32_t heap = 600000;
  std::optional<std::vector<DiskGeometry>> disks;  // nullopt: the host's disks
  std::string printer = "lpt1.prn";
  std::string input;     // script path; empty: standard input typed as keys
  std::string snapshot;  // folder; empty: none
  std::string trace;     // file; empty: none
  int scale = 0;         // window magnification; 0: fitted to the display
  Phosphor phosphor = Phosphor::green;  // the monochrome monitor's colour
  bool text_png = false;  // headless snapshots draw the text screen into NAME.png
  bool window_keep = false;  // the window stays open on the last screen after the end
  PictureChoice picture = PictureChoice::automatic;
};

// The names of all settings, in the order read_settings reads them (the
// first bad value is the one reported; settings.cpp checks that its table
// agrees). Tests and tools that set or clear the settings take them from here.
inline constexpr std::array<const char*, 14> kSettingNames = {
    "DOSPC_DISPLAY", "DOSPC_ADAPTER",  "DOSPC_MOUSE",    "DOSPC_HEAP",     "DOSPC_DISKS",
    "DOSPC_PRINTER", "DOSPC_INPUT",    "DOSPC_SNAPSHOT", "DOSPC_TRACE",    "DOSPC_SCALE",
    "DOSPC_PHOSPHOR", "DOSPC_TEXT_PNG", "DOSPC_WINDOW_KEEP", "DOSPC_PICTURE"};

// Reads the settings through getenv: the process environment's, or any
// lookup of names to values (a map in tests, a page's query), which returns
// nullptr for a name not given. Names (vga, headless, none, ...) are taken
// in any case. On a bad value returns nullopt and sets error to a message
// naming the variable and the values it takes.
std::optional<Settings> read_settings(const std::function<const char*(const char*)>& getenv,
                                      std::string& error);

// Parses a DOSPC_DISKS value: a count, or a comma list of
// cylinders/heads/sectors. Returns nullopt when malformed.
std::optional<std::vector<DiskGeometry>> parse_disks(const std::string& value);

// The host's whole disks, geometry from their size (255 heads, 63 sectors,
// at most 1024 cylinders). Reads only their sizes.
std::vector<DiskGeometry> host_disks();

}  // namespace dospc
