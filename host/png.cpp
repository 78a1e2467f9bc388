#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/snapshot.h"

namespace dospc {
namespace {

// libpng's own reason for an error that errno does not explain.
struct PngError {
  char message[128];
};

// libpng reports an error here and expects no return: the message is kept
// and libpng jumps back to the setjmp in write_png_stream, never printing.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Writes the PNG stream. An error jumps back into this function, so
// nothing between here and libpng may need a destructor: the row buffer
// belongs to the caller, and fill_row only stores into it.
template <class FillRow>
bool write_png_stream(png_structp png, png_infop info, std::FILE* file, int width, int height,
                      png_byte* row, const FillRow& fill_row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fill_row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

// Writes a width x height RGB picture whose row y (3 bytes a pixel) fill_row
// writes into a buffer. Returns false on a write error (also one that shows
// only at the close) and then sets *why, when given, to the reason.
template <class FillRow>
bool write_rgb_png(int width, int height, const std::string& path, std::string* why,
                   const FillRow& fill_row) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (width <= 0 || height <= 0) return fail("no picture");
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(std::strerror(errno));
  PngError libpng_error{"out of memory"};
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &libpng_error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  errno = 0;
  bool written =
      png && info && write_png_stream(png, info, file, width, height, row.data(), fill_row);
  int error = errno;
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return true;
  return fail(error ? std::strerror(error) : libpng_error.message);
}

void put_rgb(png_byte* out, uint32_t rgb) {
  out[0] = static_cast<png_byte>(rgb >> 16);
  out[1] = static_cast<png_byte>(rgb >> 8);
  out[2] = static_cast<png_byte>(rgb);
}

}  // namespace

bool write_framebuffer_png(const Video& video, const std::string& path, std::string* why) {
  return write_rgb_png(video.width, video.height, path, why, [&](int y, png_byte* row) {
    const uint8_t* line = &video.framebuffer[static_cast<std::size_t>(y) * video.width];
    for (int x = 0; x < video.width; ++x) put_rgb(row + x * 3, video.palette[line[x] & 15]);
  });
}

bool write_frame_png(const Frame& frame, const std::string& path, std::string* why) {
  return write_rgb_png(frame.width, frame.height, path, why, [&](int y, png_byte* row) {
    for (int x = 0; x < frame.width; ++x) put_rgb(row + x * 3, frame.at(x, y));
  });
}

}  // namespace dospc
