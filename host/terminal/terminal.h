// The terminal host: the 80 x 25 text screen in an xterm-compatible
// terminal, with its colours, code page 437 shown as Unicode, and the keys
// typed into it. The terminal is put back as it was at every end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/terminal/terminal_picture.h"

namespace dospc {

struct TerminalOptions {
  int in_fd = 0;
  int out_fd = 1;
  // Graphics goes to a window where a display can be opened (else it is
  // drawn in the terminal).
  bool allow_window = false;
  int scale = 0;             // the window's magnification; 0 fits the display
  std::string snapshot_dir;  // where the window's screenshot key writes; empty: none
  // How pictures are drawn in the terminal; nullopt: as the terminal says it
  // can, asked when the first picture is drawn.
  std::optional<PictureProtocol> picture;
};

// Builds the host and takes the terminal over. Returns nullptr and sets
// error when standard input or output is no terminal or the terminal is
// smaller than 80 x 25.
std::unique_ptr<Host> make_terminal_host(const TerminalOptions& options, std::string& error);

}  // namespace dospc
