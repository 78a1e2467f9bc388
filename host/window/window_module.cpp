// The entry of the window module (lib/dospc/dospc_window.so): the SDL2
// window host and window view, opened by the programs when a window is
// first needed.
#include "host/window/window_module.h"

extern "C" __attribute__((visibility("default"))) const void* dospc_window_module(uint32_t abi) {
  static const dospc::WindowModule table{dospc::make_window_host, dospc::open_window_view};
  return abi == dospc::kWindowModuleAbi ? &table : nullptr;
}
