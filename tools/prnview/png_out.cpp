/*
 * Writes a page as an 8-bit grey PNG through libpng. image_box picks the whole page or the box
 * around its set dots, grey_row turns each shrink x shrink block of that box into one grey byte,
 * and encode drives libpng row by row from a RowSource that carries the box and a row buffer
 * reused for every row. write_page_png opens the file, encodes and closes it, turning each failure
 * into a message; image_size works out the same dimensions without writing.
 */
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <vector>

#include "tools/prnview/prnview.h"

namespace prnview {
namespace {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

Box image_box(const Page& page, bool crop) {
  Box all{0, 0, page.width, page.height};
  if (!crop) return all;
  // Starts inverted, left at the width and right at 0, so the first set dot sets all four sides.
  Box box{page.width, page.height, 0, 0};
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.dot(x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.right > box.left ? box : all;  // a blank page stays whole
}

// One image row: the grey of each shrink x shrink block, white paper 255.
void grey_row(const Page& page, const Box& box, int shrink, int out_y, std::vector<png_byte>& row) {
  for (std::size_t out_x = 0; out_x < row.size(); ++out_x) {
    int set = 0, all = 0;
    // The ranges are clipped to the box, so a last block may be partial: a box 5 dots wide at
    // shrink 2 gives 3 columns, the last averaging one column of dots.
    for (int y = box.top + out_y * shrink; y < std::min(box.bottom, box.top + (out_y + 1) * shrink); ++y)
      for (int x = box.left + static_cast<int>(out_x) * shrink;
           x < std::min(box.right, box.left + static_cast<int>(out_x + 1) * shrink); ++x) {
        set += page.dot(x, y);
        ++all;
      }
    // Rounds to the nearest grey: a 2 x 2 block with one dot set gives 255 - (255 + 2) / 4 = 191.
    // all is above 0, as the image size is rounded up.
    row[out_x] = static_cast<png_byte>(255 - (255 * set + all / 2) / all);
  }
}

struct RowSource {
  const Page* page;
  Box box;
  int shrink;
  std::vector<png_byte> row;
};

// Runs libpng over the rows. libpng reports errors by longjmp, so nothing
// here has a destructor that a jump could skip.
bool encode(std::FILE* file, int width, int height, RowSource& source) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp returns nonzero when libpng jumps back on an error, which lands here to free its
  // structures.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    grey_row(*source.page, source.box, source.shrink, y, source.row);
    png_write_row(png, source.row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void image_size(const Page& page, const ImageOptions& options, int& width, int& height) {
  Box box = image_box(page, options.crop);
  width = (box.right - box.left + options.shrink - 1) / options.shrink;
  height = (box.bottom - box.top + options.shrink - 1) / options.shrink;
}

bool write_page_png(const Page& page, const ImageOptions& options, const std::string& path,
                    std::string& error) {
  RowSource source{&page, image_box(page, options.crop), std::max(1, options.shrink), {}};
  int width = (source.box.right - source.box.left + source.shrink - 1) / source.shrink;
  int height = (source.box.bottom - source.box.top + source.shrink - 1) / source.shrink;
  source.row.resize(static_cast<std::size_t>(width));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  bool encoded = encode(file, width, height, source);
  // A close failure is reported only when encoding succeeded; otherwise the encoding message below
  // is the one given.
  if (std::fclose(file) != 0 && encoded) {
    error = std::strerror(errno);
    return false;
  }
  if (!encoded) error = "cannot encode the image";
  return encoded;
}

}  // namespace prnview
