// The picture renderer of a build without libchafa.
#include "host/terminal/terminal_picture.h"

namespace dospc {

std::unique_ptr<PictureRenderer> make_picture_renderer() { return make_half_block_renderer(); }

std::unique_ptr<PictureRenderer> make_sixel_renderer(PixelSize) { return nullptr; }

}  // namespace dospc
