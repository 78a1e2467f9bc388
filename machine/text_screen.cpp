/*
 * Fills and scrolls rectangles of the text screen cell by cell, bumping generation so that hosts
 * redraw.
 */
#include "machine/text_screen.h"

namespace dospc {

void TextScreen::fill(const TextRect& r, uint8_t ch, uint8_t attr) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) at(col, row) = Cell{ch, attr};
  ++generation;
}

void TextScreen::scroll_up(const TextRect& r, uint8_t attr) {
  // Top down, each row copied from the one below, so no row is overwritten before it is read.
  for (int row = r.top; row < r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) at(col, row) = at(col, row + 1);
  fill({r.left, r.bottom, r.right, r.bottom}, ' ', attr);
}

}  // namespace dospc
