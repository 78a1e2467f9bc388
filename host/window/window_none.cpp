// The window support when the build has no SDL2.
#include "host/graphics_view.h"
#include "host/window/window.h"

namespace dospc {

std::unique_ptr<GraphicsView> open_window_view(const WindowViewOptions&, std::string&) {
  return nullptr;
}

std::unique_ptr<Host> make_window_host(const WindowOptions&, std::string& error) {
  error = "DOSPC_DISPLAY=window: this build has no window support (SDL2 was not found)";
  return nullptr;
}

}  // namespace dospc
