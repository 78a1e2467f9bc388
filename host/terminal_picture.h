// The graphics screen drawn with characters in a terminal: each cell shows
// part of the picture in 24-bit colours. The picture keeps the 4:3 shape of
// the PC's display whatever the mode's pixel count.
#pragma once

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

class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  // Draws video's framebuffer into size.cols x size.rows cells. Returns one
  // string a cell row, without cursor moves, each ending with an attribute
  // reset; empty when the framebuffer does not match the mode's size.
  virtual std::vector<std::string> render(const Video& video, CellSize size) = 0;
};

// Upper half blocks: the cell's foreground is the top half, its background
// the bottom half; each half shows the average colour of the pixels it covers.
std::unique_ptr<PictureRenderer> make_half_block_renderer();
// The best renderer this build has: libchafa where it was found, else half
// blocks.
std::unique_ptr<PictureRenderer> make_picture_renderer();

}  // namespace dospc
