/*
 * Turns a terminal's 1-based mouse report into a pixel on the emulated screen. cells_across first
 * turns it into fractional cells. Then scaled maps those cells proportionally onto the screen and
 * clamps the result, or pixel_in_cell follows a cell map. Text mode reuses scaled on the 80 x 25
 * grid.
 */
#include "host/terminal/terminal_mouse.h"

#include <algorithm>
#include <cmath>

#include "machine/text_screen.h"

namespace dospc {
namespace {

// The reported position in cells from the terminal's top left corner, with
// fractions: the middle of a reported cell, or the middle of a reported pixel.
double cells_across(int reported, int cell_pixels) {
  // With pixel reports and a cell width of 10, a report of 106 gives 105.5 / 10 = 10.55 cells.
  if (cell_pixels > 0) return (reported - 1 + 0.5) / cell_pixels;
  return reported - 1 + 0.5;
}

int scaled(double cells, int first, int count, int pixels) {
  // An empty picture or screen gives 0 instead of dividing by zero.
  if (count <= 0 || pixels <= 0) return 0;
  // Example: a picture from column 10, 80 columns wide, on a 640-pixel screen. A position of 10.5
  // cells gives floor(0.5 * 640 / 80) = 4.
  double at = std::floor((cells - first) * pixels / count);
  return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(pixels - 1)));
}

}  // namespace

ScreenPoint graphics_point(const MouseReport& r, MouseUnits units, CellRect picture, int width,
                           int height) {
  const double cx = cells_across(r.x, units.pixels() ? units.cell_width : 0);
  const double cy = cells_across(r.y, units.pixels() ? units.cell_height : 0);
  return {scaled(cx, picture.left, picture.cols, width), scaled(cy, picture.top, picture.rows, height)};
}

ScreenPoint graphics_point(const MouseReport& r, MouseUnits units, CellRect picture,
                           const CellMap& map) {
  const double cx = cells_across(r.x, units.pixels() ? units.cell_width : 0) - picture.left;
  const double cy = cells_across(r.y, units.pixels() ? units.cell_height : 0) - picture.top;
  // The whole part picks the map's cell, and the fraction (in [0, 1)) is the position inside it.
  const double col = std::floor(cx), row = std::floor(cy);
  return {pixel_in_cell(map.cols, static_cast<int>(col), cx - col),
          pixel_in_cell(map.rows, static_cast<int>(row), cy - row)};
}

ScreenPoint text_point(const MouseReport& r, MouseUnits units) {
  const double cx = cells_across(r.x, units.pixels() ? units.cell_width : 0);
  const double cy = cells_across(r.y, units.pixels() ? units.cell_height : 0);
  // Scaling kTextCols onto kTextCols just floors and clamps the cell: a report of 41 gives
  // floor(40.5) = 40, times 8 is 320.
  return {8 * scaled(cx, 0, kTextCols, kTextCols), 8 * scaled(cy, 0, kTextRows, kTextRows)};
}

}  // namespace dospc
