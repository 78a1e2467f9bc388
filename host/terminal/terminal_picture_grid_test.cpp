#include "host/terminal/terminal_picture_grid.h"

#include <gtest/gtest.h>

#include <set>

namespace dospc {
namespace {

// A 640 x 480 screen with an editing grid as cursoredit draws one: 17 lines
// down and 17 across, 15 pixels apart from (15, 15), in colour 15.
Video grid_screen() {
  Video v;
  v.width = 640;
  v.height = 480;
  v.framebuffer.assign(640 * 480, 0);
  for (int k = 0; k <= 16; ++k)
    for (int i = 15; i <= 255; ++i) {
      v.framebuffer[static_cast<std::size_t>(i) * 640 + 15 + 15 * k] = 15;
      v.framebuffer[static_cast<std::size_t>(15 + 15 * k) * 640 + i] = 15;
    }
  return v;
}

// The cells holding the grid's lines, and where in its cell each line lies.
struct LinesInCells {
  std::vector<int> cells;
  std::set<int> offsets;  // pixels from the cell's first
};
LinesInCells lines_in(const std::vector<PixelSpan>& spans) {
  LinesInCells out;
  for (int k = 0; k <= 16; ++k) {
    const int line = 15 + 15 * k;
    const int cell = cell_at(spans, line);
    out.cells.push_back(cell);
    out.offsets.insert(line - spans[static_cast<std::size_t>(cell)].first);
  }
  return out;
}

// Every cell shows pixels, the cells cover the screen in order.
void expect_covers(const std::vector<PixelSpan>& spans, int extent) {
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(0, spans.front().first);
  EXPECT_EQ(extent, spans.back().last);
  for (std::size_t i = 1; i < spans.size(); ++i) {
    EXPECT_LT(spans[i - 1].first, spans[i - 1].last);
    EXPECT_EQ(spans[i - 1].last, spans[i].first) << "cell " << i;
  }
}

// The grid's lines land in cells the same whole number apart (at least two,
// so that a square has cells of its own), each line at the same place in
// its cell; squares stay square (a cell is twice as tall as wide).
TEST(PictureGrid, GridLinesEvenlyApartInCellsOfTheirOwn) {
  struct Case {
    CellSize size;
    int cols_apart, rows_apart;
  };
  const Case cases[] = {{{106, 40}, 4, 2}, {{160, 60}, 4, 2}, {{266, 100}, 6, 3}};
  const Video v = grid_screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.cols << " x " << c.size.rows);
    const CellMap map = map_picture_cells(v, c.size);
    ASSERT_EQ(c.size, map.size());
    expect_covers(map.cols, 640);
    expect_covers(map.rows, 480);
    for (auto [spans, apart] :
         {std::pair(&map.cols, c.cols_apart), std::pair(&map.rows, c.rows_apart)}) {
      const LinesInCells lines = lines_in(*spans);
      for (std::size_t k = 1; k < lines.cells.size(); ++k)
        EXPECT_EQ(apart, lines.cells[k] - lines.cells[k - 1]) << "line " << k;
      EXPECT_EQ(1u, lines.offsets.size());
    }
  }
}

TEST(PictureGrid, EvenWithoutAGridOrWhereItDoesNotFit) {
  Video blank = grid_screen();
  blank.framebuffer.assign(640 * 480, 0);
  Video v = grid_screen();
  struct Case {
    const char* name;
    const Video* video;
    CellSize size;
  };
  // 25 rows cannot give 16 squares two rows each.
  const Case cases[] = {{"no grid", &blank, {106, 40}}, {"too few rows", &v, {66, 25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(even_spans(c.size.rows, 480), map_picture_cells(*c.video, c.size).rows);
  }
  v.framebuffer.resize(3);  // not the mode's size
  EXPECT_TRUE(map_picture_cells(v, {106, 40}).cols.empty());
}

// Text rows and long lines get cell rows of their own where cells are
// enough: a label between two lines 20 pixels apart, in a 40-row picture
// whose cells are 12 pixels tall.
TEST(PictureGrid, LinesAndTextGetRowsOfTheirOwn) {
  Video v = grid_screen();
  for (int x = 0; x < 200; ++x) {
    v.framebuffer[459 * 640 + x] = 15;
    v.framebuffer[479 * 640 + x] = 15;
  }
  const CellMap map = map_picture_cells(v, {106, 40}, {469});
  const int top = cell_at(map.rows, 459), text = cell_at(map.rows, 469),
            bottom = cell_at(map.rows, 479);
  EXPECT_LT(top, text);
  EXPECT_LT(text, bottom);
}

TEST(PictureGrid, PixelInCellFollowsTheSpans) {
  const std::vector<PixelSpan> spans = {{0, 4}, {4, 7}, {7, 15}};
  EXPECT_EQ(2, cell_at(spans, 7));
  EXPECT_EQ(2, cell_at(spans, 99));
  EXPECT_EQ(5, pixel_in_cell(spans, 1, 0.5));
  EXPECT_EQ(11, pixel_in_cell(spans, 2, 0.5));
  EXPECT_EQ(0, pixel_in_cell(spans, -3, 0.5));  // beyond: held at the edges
  EXPECT_EQ(14, pixel_in_cell(spans, 9, 0.5));
}

}  // namespace
}  // namespace dospc
