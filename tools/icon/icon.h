// The programs' desktop icons are cut from pictures the programs drew
// themselves (a snapshot, a printed page): a square of the picture, scaled
// to each size of the desktop's icon theme.
#pragma once

#include <cstdint>
#include <vector>

namespace dospc::icon {

// A picture of width x height pixels, three bytes (R, G, B in sRGB) each,
// row by row from the top.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// The square of side pixels whose top left corner is (x, y), scaled to
// size x size. Each icon pixel is the average of the picture pixels it
// covers (parts of pixels by their share), taken in linear light, so that a
// half-tone of black and white dots becomes the grey it looks like from
// afar. Requires the square to lie inside the picture and side, size > 0.
Rgb cut_square(const Rgb& picture, int x, int y, int side, int size);

}  // namespace dospc::icon
