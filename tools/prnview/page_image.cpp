// A page as a picture: black dots on white paper, each shrink x shrink block
// of dots one grey pixel, cropped or not; written by the one PNG writer.
#include <algorithm>

#include "output/png.h"
#include "tools/prnview/prnview.h"

namespace prnview {
namespace {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

Box image_box(const Page& page, bool crop) {
  Box all{0, 0, page.width, page.height};
  if (!crop) return all;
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
void grey_row(const Page& page, const Box& box, int shrink, int out_y, uint8_t* row, int width) {
  for (int out_x = 0; out_x < width; ++out_x) {
    int set = 0, all = 0;
    for (int y = box.top + out_y * shrink; y < std::min(box.bottom, box.top + (out_y + 1) * shrink); ++y)
      for (int x = box.left + out_x * shrink; x < std::min(box.right, box.left + (out_x + 1) * shrink); ++x) {
        set += page.dot(x, y);
        ++all;
      }
    row[out_x] = static_cast<uint8_t>(255 - (255 * set + all / 2) / all);
  }
}

}  // namespace

void image_size(const Page& page, const ImageOptions& options, int& width, int& height) {
  Box box = image_box(page, options.crop);
  width = (box.right - box.left + options.shrink - 1) / options.shrink;
  height = (box.bottom - box.top + options.shrink - 1) / options.shrink;
}

bool write_page_png(const Page& page, const ImageOptions& options, const std::string& path,
                    std::string& error) {
  Box box = image_box(page, options.crop);
  int shrink = std::max(1, options.shrink);
  int width = (box.right - box.left + shrink - 1) / shrink;
  int height = (box.bottom - box.top + shrink - 1) / shrink;
  return dospc::write_png(path, width, height, dospc::PngColours::grey,
                          [&](int y, uint8_t* row) { grey_row(page, box, shrink, y, row, width); }, error);
}

}  // namespace prnview
