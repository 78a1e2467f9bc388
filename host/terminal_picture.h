// The graphics screen drawn with characters in a terminal: each cell shows
// part of the picture in 24-bit colours. The picture keeps the 4:3 shape of
// the PC's display whatever the mode's pixel count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/video.h"

namespace dospc {

// The size in cells of the picture fitted into a terminal area of cols x
// rows cells, taking a cell as twice as tall as wide.
struct CellSize {
  int cols = 0, rows = 0;
  bool operator==(const CellSize&) const = default;
};
CellSize fit_picture(int cols, int rows);

// A picture in 8-bit RGB, three bytes a sample, row by row.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Scales video's framebuffer to width x height samples so that thin lines
// stay visible. Scaling down, a sample is the average colour of the pixels
// it covers, raised towards the brightest of them by as much as that colour
// is rare in the sample's tile (8 x 8 samples, a terminal cell of symbols):
// a one-pixel line on a dark ground keeps nearly its full brightness, while
// a half-tone, whose bright colour covers half the tile, keeps nearly its
// average. Scaling up repeats pixels. Returns an empty picture when the
// framebuffer does not match the mode's size or a size is not positive.
RgbPicture scale_keeping_lines(const Video& video, int width, int height, int reach);
// The darkest and the brightest sample (0xRRGGBB) among the w x h samples
// at (x, y) of p.
struct Extremes {
  uint32_t darkest = 0, brightest = 0;
};
Extremes sample_extremes(const RgbPicture& p, int x, int y, int w, int h);

class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  // Draws video's framebuffer into size.cols x size.rows cells. Returns one
  // string a cell row, without cursor moves, each ending with an attribute
  // reset; empty when the framebuffer does not match the mode's size.
  virtual std::vector<std::string> render(const Video& video, CellSize size) = 0;
};

// Upper half blocks: the cell's foreground is the top half, its background
// the bottom half; each half shows the colour scale_keeping_lines gives it.
std::unique_ptr<PictureRenderer> make_half_block_renderer();
// The best renderer this build has: libchafa where it was found, else half
// blocks.
std::unique_ptr<PictureRenderer> make_picture_renderer();

}  // namespace dospc
