// The entry of the terminal picture module (lib/dospc/dospc_picture.so):
// pictures drawn by libchafa, opened by the programs when a picture is first
// shown in the terminal.
#include "host/terminal/picture_module.h"

extern "C" __attribute__((visibility("default"))) const void* dospc_picture_module(uint32_t abi) {
  static const dospc::PictureModule table{dospc::make_picture_renderer, dospc::make_sixel_renderer};
  return abi == dospc::kPictureModuleAbi ? &table : nullptr;
}
