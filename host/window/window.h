// The window host: text and graphics screens in a desktop window, with the
// keyboard, mouse and speaker of the machine.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "machine/video.h"

namespace dospc {

struct WindowOptions {
  int scale = 0;             // magnification; 0 fits the display
  std::string snapshot_dir;  // where the screenshot key writes; empty: none
  Adapter adapter = Adapter::vga;  // sizes the window to the adapter's text screen
  // After the program's end the window stays open on its last screen until
  // a key or the window's closing.
  bool keep_last_screen = false;
  // Where the last text screen is printed at the end when it is a terminal
  // (as the terminal host leaves it); -1: nowhere.
  int terminal_fd = 1;
};

// Builds the host. Returns nullptr and sets error when no display can be
// opened or the window support is not built or cannot be loaded (programs
// load it at first need, host_module.h).
std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error);

}  // namespace dospc
