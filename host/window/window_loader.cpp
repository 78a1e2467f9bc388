// The window host and window view as the programs reach them: the SDL2 code
// is in the window module, opened when a window is first wanted.
#include <cstdlib>

#include "host/window/window_module.h"

namespace dospc {
namespace {

const WindowModule* window_module(std::string& error) {
  return static_cast<const WindowModule*>(
      load_host_module(kWindowModuleFile, kWindowModuleEntry, kWindowModuleAbi, error));
}

// Whether a display is named at all; without one no window can open, and
// loading SDL2 only to find that out would cost the start of the picture.
bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Host> make_window_host(const WindowOptions& options, std::string& error) {
  std::string why;
  const WindowModule* module = window_module(why);
  if (!module) {
    error = "DOSPC_DISPLAY=window: the window support cannot be loaded (" + why +
            "); use DOSPC_DISPLAY=terminal or headless";
    return nullptr;
  }
  return module->make_window_host(options, error);
}

std::unique_ptr<GraphicsView> open_window_view(const WindowViewOptions& options, std::string& why) {
  if (!display_named()) return nullptr;
  std::string load_error;
  const WindowModule* module = window_module(load_error);
  if (!module) {
    why = "the window support cannot be loaded (" + load_error + ")";
    return nullptr;
  }
  return module->open_window_view(options, why);
}

}  // namespace dospc
