// dospc_icon: a program's icon from a picture it drew, at build time.
//
//   dospc_icon PICTURE.png X Y SIDE NAME DIR
//
// Cuts the square of SIDE pixels at (X, Y) from the picture and writes it
// as DIR/NxN/apps/NAME.png in each size of the desktop's icon theme (the
// folders of the hicolor theme). Exit code 0, or 1 with a message when the
// picture cannot be read, the square does not lie inside it, or an icon
// cannot be written.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "output/png.h"
#include "tools/icon/icon.h"

namespace {

using dospc::icon::Rgb;

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool read_png(const std::string& path, Rgb& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

bool write_icon(const std::string& path, const Rgb& icon, std::string& why) {
  const std::size_t row_bytes = static_cast<std::size_t>(icon.width) * 3;
  return dospc::write_png(
      path, icon.width, icon.height, dospc::PngColours::rgb,
      [&](int y, uint8_t* row) { std::memcpy(row, &icon.pixels[y * row_bytes], row_bytes); }, why);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "dospc_icon: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return fail("usage: dospc_icon PICTURE.png X Y SIDE NAME DIR");
  const std::string picture_path = argv[1], name = argv[5], dir = argv[6];
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), side = std::atoi(argv[4]);
  Rgb picture;
  if (!read_png(picture_path, picture)) return fail(picture_path + ": not a PNG picture that can be read");
  if (x < 0 || y < 0 || side <= 0 || x + side > picture.width || y + side > picture.height)
    return fail(picture_path + ": the square does not lie inside the picture of " +
                std::to_string(picture.width) + " x " + std::to_string(picture.height));
  for (int size : kSizes) {
    const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(folder + ": cannot be made: " + ec.message());
    const std::string path = folder + "/" + name + ".png";
    std::string why;
    if (!write_icon(path, dospc::icon::cut_square(picture, x, y, side, size), why))
      return fail(path + ": cannot be written: " + why);
  }
  return 0;
}
