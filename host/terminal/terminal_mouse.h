// Where a mouse report of the terminal points on the emulated screen. The
// terminal reports character cells (or pixels); the mouse driver wants
// screen pixels of the graphics mode, or in text mode 8 x 8 pixels a cell
// (machine/mouse_driver.h).
#pragma once

#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_picture_grid.h"

namespace dospc {

// A rectangle of character cells, counted from 0 at the terminal's top left.
struct CellRect {
  int left = 0, top = 0, cols = 0, rows = 0;
  bool empty() const { return cols <= 0 || rows <= 0; }
  bool operator==(const CellRect&) const = default;
};

// How the terminal reports positions: in cells, or in pixels of cells
// cell_width x cell_height (mode 1016).
struct MouseUnits {
  int cell_width = 0, cell_height = 0;  // 0: the reports give cells
  bool pixels() const { return cell_width > 0 && cell_height > 0; }
};

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The screen pixel of a width x height graphics screen drawn into the
// cells of picture under the report's position: the pixel under the
// middle of the reported cell, or under the reported pixel; positions
// outside the picture are held at its edge.
ScreenPoint graphics_point(const MouseReport& r, MouseUnits units, CellRect picture, int width,
                           int height);
// The same for a picture whose cells show the pixels that map gives
// (terminal_picture_grid.h; its size is the picture's).
ScreenPoint graphics_point(const MouseReport& r, MouseUnits units, CellRect picture,
                           const CellMap& map);
// The text screen's position (80 x 25 cells at the terminal's top left) as
// the mouse driver counts it: column and row, from 0, times 8; held at the
// screen's edge.
ScreenPoint text_point(const MouseReport& r, MouseUnits units);

}  // namespace dospc
