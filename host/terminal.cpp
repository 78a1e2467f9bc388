/*
 * Always fails: sets error to point to the headless display and returns no host.
 */
#include "host/terminal.h"

namespace dospc {

std::unique_ptr<Host> make_terminal_host(const TerminalOptions&, std::string& error) {
  error = "the terminal display is not built yet; use DOSPC_DISPLAY=headless";
  return nullptr;
}

}  // namespace dospc
