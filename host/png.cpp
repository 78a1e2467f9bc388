#include <png.h>

#include <cstdio>
#include <vector>

#include "host/snapshot.h"

namespace dospc {
namespace {

// Writes a width x height RGB picture whose row y (3 bytes a pixel) fill_row
// writes into a buffer. Returns false on a write error.
template <class FillRow>
bool write_rgb_png(int width, int height, const std::string& path, FillRow fill_row) {
  if (width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    fill_row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

void put_rgb(png_byte* out, uint32_t rgb) {
  out[0] = static_cast<png_byte>(rgb >> 16);
  out[1] = static_cast<png_byte>(rgb >> 8);
  out[2] = static_cast<png_byte>(rgb);
}

}  // namespace

bool write_framebuffer_png(const Video& video, const std::string& path) {
  return write_rgb_png(video.width, video.height, path, [&](int y, png_byte* row) {
    const uint8_t* line = &video.framebuffer[static_cast<std::size_t>(y) * video.width];
    for (int x = 0; x < video.width; ++x) put_rgb(row + x * 3, video.palette[line[x] & 15]);
  });
}

bool write_frame_png(const Frame& frame, const std::string& path) {
  return write_rgb_png(frame.width, frame.height, path, [&](int y, png_byte* row) {
    for (int x = 0; x < frame.width; ++x) put_rgb(row + x * 3, frame.at(x, y));
  });
}

}  // namespace dospc
