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
};

// Builds the host. Returns nullptr and sets error when no display can be
// opened or the window support is not built.
std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error);

}  // namespace dospc
