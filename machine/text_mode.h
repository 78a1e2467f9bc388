// The 80 x 25 text mode as each adapter draws it: its character cell, the
// character set in its ROM, and the scan lines of cursor and underline.
//
// The character sets come from the PC console fonts of Debian's
// console-data package, converted at build time (tools/fontconv): 8 x 16
// for VGA, MCGA and AT&T, 8 x 14 for EGA and the monochrome adapters, 8 x 8
// for CGA. Adapters with a nine-dot cell (MDA, Hercules, EGA on a
// monochrome monitor, VGA, 3270 PC) add a ninth column: a copy of the
// eighth for the line-drawing characters C0h-DFh, so that their lines join,
// and blank for all others.
#pragma once

#include <cstdint>

#include "machine/text_screen.h"
#include "machine/video.h"

namespace dospc {

struct TextMode {
  int cell_width = 9;   // pixels across a character cell: 8, or 9 with the ninth column
  int cell_height = 16; // scan lines of a character row
  const uint8_t* font = nullptr;  // 256 glyphs of cell_height bytes, bit 7 the leftmost pixel
  int cursor_first = 13, cursor_last = 14;  // the cursor's scan lines in its cell
  int underline_line = 15;                  // the scan line of an underline

  // The screen's size in pixels.
  int width() const { return kTextCols * cell_width; }
  int height() const { return kTextRows * cell_height; }
  // The pixels of scan line `line` (0 to cell_height - 1) of character ch:
  // bit cell_width - 1 is the leftmost column.
  uint16_t row_bits(uint8_t ch, int line) const;
};

// The text mode of adapter a (none has a VGA's text screen).
const TextMode& text_mode_for(Adapter a);

}  // namespace dospc
