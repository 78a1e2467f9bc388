// Text video memory of the 80 x 25 colour text mode: a character and an
// attribute byte per cell, and the hardware cursor. Columns and rows here are
// 0-based screen positions; the console converts from its 1-based window
// positions.
#pragma once

#include <array>
#include <cstdint>

namespace dospc {

constexpr int kTextCols = 80;
constexpr int kTextRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// A rectangle of the text screen, 0-based and inclusive.
struct TextRect {
  int left = 0, top = 0, right = kTextCols - 1, bottom = kTextRows - 1;
};

class TextScreen {
 public:
  TextScreen() { fill({}, ' ', 0x07); }

  Cell& at(int col, int row) { return cells_[row * kTextCols + col]; }
  const Cell& at(int col, int row) const { return cells_[row * kTextCols + col]; }

  void fill(const TextRect& r, uint8_t ch, uint8_t attr);
  // Moves the rows of r up by one and blanks its bottom row with attr.
  void scroll_up(const TextRect& r, uint8_t attr);

  int cursor_col = 0;
  int cursor_row = 0;
  // Bumped on every change, so hosts can tell whether to redraw.
  uint64_t generation = 0;

 private:
  std::array<Cell, kTextCols * kTextRows> cells_;
};

// The text console's own state (window and current attribute), kept in the
// machine so that snapshots and hosts can show it.
struct ConsoleState {
  TextRect window;             // output, clearing and scrolling stay inside
  uint8_t attribute = 0x07;    // used by output, echo and clearing
  uint8_t start_attribute = 0x07;
  bool break_check = true;     // whether Ctrl-Break stops the program
};

}  // namespace dospc
