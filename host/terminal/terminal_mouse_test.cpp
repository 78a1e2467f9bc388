#include "host/terminal/terminal_mouse.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

MouseReport at(int x, int y) { return {MouseReport::Action::move, MouseReport::Button::none, x, y}; }

// A 640 x 480 screen drawn into 80 x 30 cells from column 10, row 2 (0-based):
// a cell is 8 x 16 screen pixels; in pixel reports a cell is 10 x 20.
TEST(TerminalMouse, GraphicsPointUnderTheCellOrPixel) {
  const CellRect picture{10, 2, 80, 30};
  struct Case {
    const char* name;
    MouseReport report;
    MouseUnits units;
    ScreenPoint want;
  };
  const Case cases[] = {
      {"the picture's first cell, its middle", at(11, 3), {}, {4, 8}},
      {"the picture's last cell", at(90, 32), {}, {636, 472}},
      {"left of and above the picture: held at the edge", at(1, 1), {}, {0, 0}},
      {"right of and below the picture", at(200, 100), {}, {639, 479}},
      {"pixels: the first pixel of the picture", at(101, 41), {10, 20}, {0, 0}},
      {"pixels: half a cell in", at(106, 51), {10, 20}, {4, 8}},
      {"pixels: the last pixel", at(900, 640), {10, 20}, {639, 479}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(graphics_point(c.report, c.units, picture, 640, 480), c.want);
  }
}

TEST(TerminalMouse, TextPointIsTheCellTimesEight) {
  EXPECT_EQ(text_point(at(1, 1), {}), (ScreenPoint{0, 0}));
  EXPECT_EQ(text_point(at(41, 13), {}), (ScreenPoint{320, 96}));
  EXPECT_EQ(text_point(at(120, 40), {}), (ScreenPoint{79 * 8, 24 * 8}));  // beyond the screen
  EXPECT_EQ(text_point(at(405, 260), {10, 20}), (ScreenPoint{320, 96}));
}

}  // namespace
}  // namespace dospc
