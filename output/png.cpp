#include "output/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "output/whole_file.h"

namespace dospc {
namespace {

// What stopped libpng: the system's error when a write failed, else
// libpng's own message.
struct PngError {
  int system_error = 0;
  char message[128] = "out of memory";
};

// libpng reports an error here and expects no return: the reason is kept
// and libpng jumps back to the setjmp in encode, never printing.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  error->system_error = errno;  // set by the failed fwrite of libpng's writer
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Runs libpng over the rows. An error jumps back into this function, so
// nothing between here and libpng may need a destructor: the row buffer
// belongs to the caller, and fill_row only stores into it.
bool encode_rows(png_structp png, png_infop info, std::FILE* file, int width, int height, int colour_type,
                 png_byte* row, const PngRowFiller& fill_row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fill_row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

bool encode(std::FILE* file, int width, int height, PngColours colours, const PngRowFiller& fill_row,
            PngError& error) {
  int channels = colours == PngColours::rgb ? 3 : 1;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  errno = 0;
  bool encoded = png && info &&
                 encode_rows(png, info, file, width, height,
                             colours == PngColours::rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, row.data(),
                             fill_row);
  png_destroy_write_struct(&png, &info);
  return encoded;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, PngColours colours,
               const PngRowFiller& fill_row, std::string& why) {
  if (width <= 0 || height <= 0) {
    why = "no picture";
    return false;
  }
  WholeFile file(path);
  if (!file.stream()) return file.commit(why);
  PngError error;
  bool encoded = encode(file.stream(), width, height, colours, fill_row, error);
  if (!encoded) file.failed(error.system_error);
  if (file.commit(why)) return true;
  if (!encoded && error.system_error == 0) why = error.message;
  return false;
}

}  // namespace dospc
