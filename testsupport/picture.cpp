/*
 * Loads PNG files through libpng's simplified API into Pictures that hold one 0xRRGGBB value per
 * pixel, row by row.
 */
#include "testsupport/picture.h"

#include <png.h>

namespace dospc::testing {

std::set<uint32_t> Picture::colors(int x0, int y0, int x1, int y1) const {
  std::set<uint32_t> seen;
  // The bounds are half-open: x1 and y1 are not included.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) seen.insert(at(x, y));
  return seen;
}

Picture read_picture(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A file that fails to read gives an empty Picture, width 0.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  return p;
}

}  // namespace dospc::testing
