// The machine's text screen drawn into a terminal: a painter that remembers
// what the terminal shows so that only changed cells are sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/screen_text.h"
#include "machine/machine.h"

namespace dospc {

// Draws the 80 x 25 text screen into the terminal's top left cells.
class TextPainter {
 public:
  // Forgets what the terminal shows (after a resize or a picture): the next
  // paint draws every cell.
  void invalidate();
  // Whether paint would send anything.
  bool needs_paint(const Machine& m) const;
  // Appends to out what brings the terminal to the machine's text screen:
  // the changed cells, then the cursor moved to the machine's cursor.
  void paint(const Machine& m, std::string& out);

 private:
  struct Shown {
    uint8_t ch = 0;
    TermStyle style;
    bool valid = false;
  };
  std::array<Shown, kTextCols * kTextRows> shown_{};
  uint64_t generation_ = 0;
  int cursor_col_ = -1, cursor_row_ = -1;
  bool all_valid_ = false;
};

}  // namespace dospc
