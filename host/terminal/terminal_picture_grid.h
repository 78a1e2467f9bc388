// How a picture of symbols lays the screen's pixels onto terminal cells.
//
// Evenly, each cell covering the same share of the screen, unless the screen
// holds a grid: five or more long one-pixel lines, evenly spaced, down or
// across (cursoredit's editing grid). Laid evenly, such lines fall 2 and 3
// cells apart by turns, each at another place inside its cell, and the
// terminal shows them as bars of different thickness with gaps. So a grid's
// lines each get a cell of their own with the line in its middle, the same
// whole number of cells apart, at least two, so that the space between two
// lines has cells of its own that a mouse click reaches; where the screen
// has a grid both ways, its squares keep their shape. The rest of the screen
// shares the cells left, evenly. A grid that does not fit so is laid evenly.
#pragma once

#include <vector>

#include "host/terminal/terminal_picture.h"
#include "machine/video.h"

namespace dospc {

// The pixels [first, last) of the screen that one cell column or row shows.
// Cells of a picture larger than the screen repeat pixels.
struct PixelSpan {
  int first = 0, last = 0;
  bool operator==(const PixelSpan&) const = default;
};

struct CellMap {
  std::vector<PixelSpan> cols, rows;  // from the picture's left and top
  CellSize size() const { return {static_cast<int>(cols.size()), static_cast<int>(rows.size())}; }
};

// n spans of equal share (as near as whole pixels go) of extent pixels,
// each at least one pixel.
std::vector<PixelSpan> even_spans(int n, int extent);

// The map of video's screen onto size cells (above); empty when the
// framebuffer does not match the mode's size or a size is not positive.
// Long lines, and the pixel rows text_rows (the middle rows of text shown
// as characters), each get a cell row of their own where there are cells
// enough, so that a line beside text neither runs through it nor merges
// with another.
CellMap map_picture_cells(const Video& video, CellSize size,
                          const std::vector<int>& text_rows = {});

// The cell column or row (from 0) whose span holds pixel; the first or
// last one for a pixel beyond them.
int cell_at(const std::vector<PixelSpan>& spans, int pixel);

// The pixel in a cell column or row (from 0) at fraction (0 to 1) of its
// span; positions beyond the map are held at its edges.
int pixel_in_cell(const std::vector<PixelSpan>& spans, int cell, double fraction);

}  // namespace dospc
