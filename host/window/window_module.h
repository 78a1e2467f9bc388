// The window module's side of the host module contract (host/host_module.h):
// its file, entry function and table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/graphics_view.h"
#include "host/host_module.h"
#include "host/window/window.h"

namespace dospc {

struct WindowModule {
  std::unique_ptr<Host> (*make_window_host)(const WindowOptions& options, std::string& error);
  std::unique_ptr<GraphicsView> (*open_window_view)(const WindowViewOptions& options, std::string& why);
};

constexpr char kWindowModuleFile[] = "dospc_window.so";
constexpr char kWindowModuleEntry[] = "dospc_window_module";
constexpr uint32_t kWindowModuleAbi =
    kHostModuleAbi ^ ((sizeof(WindowOptions) + 31 * sizeof(WindowViewOptions)) & 0xFFFFu);

}  // namespace dospc
