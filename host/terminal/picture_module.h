// The terminal picture module's side of the host module contract
// (host/host_module.h): its file, entry function and table.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host_module.h"
#include "host/terminal/terminal_picture.h"

namespace dospc {

struct PictureModule {
  std::unique_ptr<PictureRenderer> (*make_picture_renderer)();
  std::unique_ptr<PictureRenderer> (*make_sixel_renderer)(PixelSize cell);
};

constexpr char kPictureModuleFile[] = "dospc_picture.so";
constexpr char kPictureModuleEntry[] = "dospc_picture_module";
constexpr uint32_t kPictureModuleAbi = kHostModuleAbi ^ (sizeof(PixelSize) << 16);

}  // namespace dospc
