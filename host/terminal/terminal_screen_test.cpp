/*
 * Drives TextPainter over a Machine whose cells are set by put, which also bumps the text
 * generation so that needs_paint sees the change. The tests check the bytes of a first full paint,
 * of later paints that send only changed cells and the cursor move, of the move after the last
 * column, and of an MDA adapter whose attributes can hide a cell.
 */
#include "host/terminal/terminal_screen.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

class TextPainterTest : public ::testing::Test {
 protected:
  void put(int col, int row, uint8_t ch, uint8_t attr) {
    m.text.at(col, row) = Cell{ch, attr};
    ++m.text.generation;
  }
  std::string paint() {
    std::string out;
    painter.paint(m, out);
    return out;
  }
  Machine m{false};
  TextPainter painter;
};

TEST_F(TextPainterTest, FirstPaintDrawsAllThenOnlyChanges) {
  put(0, 0, 0x84, 0x1E);  // ä, yellow on blue
  std::string first = paint();
  // Each change of style sends its own SGR: the yellow on blue cell at 1;1, then the next blank
  // cell in the default grey on black.
  EXPECT_EQ(first.rfind("\x1b[1;1H\x1b[0;93;44m\xc3\xa4\x1b[0;37;40m ", 0), 0u) << first;
  EXPECT_FALSE(painter.needs_paint(m));

  put(9, 2, 0xDB, 0x07);  // █
  m.text.cursor_col = 10;
  m.text.cursor_row = 2;
  EXPECT_TRUE(painter.needs_paint(m));
  EXPECT_EQ(paint(), "\x1b[3;10H\x1b[0;37;40m\xe2\x96\x88\x1b[3;11H");

  // A change of the mode register restyles the cells with attribute bit 7.
  put(0, 1, 'X', 0x8F);
  paint();
  m.mode_register = 0x08;
  ++m.text.generation;
  EXPECT_EQ(paint(), "\x1b[2;1H\x1b[0;97;100mX\x1b[3;11H");

  painter.invalidate();
  EXPECT_GT(paint().size(), 2000u);
}

TEST_F(TextPainterTest, MovesAnewAfterTheLastColumn) {
  paint();
  put(79, 0, 'a', 0x07);
  put(0, 1, 'b', 0x07);
  // After column 80 the terminal's cursor waits to wrap, so b gets its own CUP to 2;1 even though
  // it comes next; the last CUP puts the cursor back at the machine's 1;1.
  EXPECT_EQ(paint(), "\x1b[1;80H\x1b[0;37;40ma\x1b[2;1Hb\x1b[1;1H");
}

TEST_F(TextPainterTest, MonochromeScreenHidesWhatShowsNothing) {
  m.video.adapter = Adapter::mda;
  m.mode_register = 0x28;
  put(0, 0, 'A', 0x00);  // invisible: a blank goes out
  put(1, 0, 'B', 0x01);
  EXPECT_EQ(paint().rfind("\x1b[1;1H\x1b[0m \x1b[0;4mB\x1b[0m ", 0), 0u);
  put(0, 2, ' ', 0x70);  // an inverse blank shows: the row is kept
  m.text.cursor_row = 0;
  EXPECT_EQ(final_screen_text(m), "\x1b[0m \x1b[0;4mB\x1b[0m\r\n\x1b[0m\r\n\x1b[0;7m \x1b[0m\r\n");
}

}  // namespace
}  // namespace dospc
