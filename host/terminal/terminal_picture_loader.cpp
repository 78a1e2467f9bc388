// The terminal picture renderer as the programs reach it: libchafa is in the
// picture module, opened when a picture is first drawn; without it the
// picture is drawn with half blocks.
#include "host/terminal/picture_module.h"

namespace dospc {
namespace {

const PictureModule* picture_module(std::string& why) {
  return static_cast<const PictureModule*>(
      load_host_module(kPictureModuleFile, kPictureModuleEntry, kPictureModuleAbi, why));
}

}  // namespace

std::unique_ptr<PictureRenderer> make_picture_renderer() {
  std::string why;
  if (const PictureModule* module = picture_module(why)) return module->make_picture_renderer();
  tell_at_exit(
      "the picture was drawn with half blocks: the terminal picture support cannot be loaded (" +
      why + ")");
  return make_half_block_renderer();
}

// Without the module there are no sixels; the terminal host then draws
// symbols (and make_picture_renderer tells why).
std::unique_ptr<PictureRenderer> make_sixel_renderer(PixelSize cell) {
  std::string why;
  const PictureModule* module = picture_module(why);
  return module ? module->make_sixel_renderer(cell) : nullptr;
}

}  // namespace dospc
