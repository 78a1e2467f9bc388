// The graphics screen drawn in a terminal: with characters, each cell
// showing part of the picture in 24-bit colours, or as an image where the
// terminal takes one (sixel, the kitty graphics protocol). The picture keeps
// the 4:3 shape of the PC's display whatever the mode's pixel count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/video.h"

namespace dospc {

struct CellMap;  // terminal_picture_grid.h

// The size in cells of the picture fitted into a terminal area of cols x
// rows cells, taking a cell as twice as tall as wide.
struct CellSize {
  int cols = 0, rows = 0;
  bool operator==(const CellSize&) const = default;
};
CellSize fit_picture(int cols, int rows);

// How a picture reaches the terminal.
enum class PictureProtocol { symbols, sixel, kitty };

// The size of a terminal cell in pixels; 0 where the terminal did not say.
struct PixelSize {
  int width = 0, height = 0;
  bool known() const { return width > 0 && height > 0; }
  bool operator==(const PixelSize&) const = default;
};

// An image fitted into a terminal area of cols x rows cells of cell pixels:
// its pixels, 4:3, and the cells it covers.
struct ImageFit {
  int width = 0, height = 0;
  CellSize cells;
};
ImageFit fit_image(int cols, int rows, PixelSize cell);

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
// The same into across x down samples a cell of map, each cell's pixels
// shared evenly among its samples; a fine half-tone (every pixel's
// neighbours of one other colour) counts as the mix of its two colours,
// since a sample may be smaller than a pixel.
RgbPicture scale_to_cells(const Video& video, const CellMap& map, int across, int down, int reach);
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
  // reset; or, for an image, one string that draws it from the top left
  // cell, leaving the cursor there. Empty when the framebuffer does not
  // match the mode's size.
  virtual std::vector<std::string> render(const Video& video, CellSize size) = 0;
  // The same for shown, which is screen with the mouse pointer drawn over
  // it. A picture of symbols lays out its cells and finds its text on the
  // screen without the pointer, so that the pointer neither moves the cells
  // nor hides text.
  virtual std::vector<std::string> render_with_pointer(const Video& screen, const Video& shown,
                                                       CellSize size) {
    (void)screen;
    return render(shown, size);
  }
  // What removes the picture from the terminal beyond clearing the screen.
  virtual std::string erase() const { return {}; }
  // Which pixels the cells of the last picture show, for a picture of
  // symbols laid out by map_picture_cells; nullptr where each cell shows an
  // even share of the screen.
  virtual const CellMap* cell_map() const { return nullptr; }
};

// Upper half blocks: the cell's foreground is the top half, its background
// the bottom half; each half shows the colour scale_keeping_lines gives it.
std::unique_ptr<PictureRenderer> make_half_block_renderer();
// The best renderer of symbols this build has: libchafa where it was found
// (in the programs, once its module is loaded: host_module.h), else half
// blocks.
std::unique_ptr<PictureRenderer> make_picture_renderer();
// Images in the kitty graphics protocol: PNG, scaled by the terminal to the
// cells; sampled to the cells' pixels first where cell is known.
std::unique_ptr<PictureRenderer> make_kitty_renderer(PixelSize cell);
// Sixel images of exactly the cells' pixels; nullptr in a build without
// libchafa (which chooses the colours) or when cell is not known.
std::unique_ptr<PictureRenderer> make_sixel_renderer(PixelSize cell);

}  // namespace dospc
