// The machine's text screen as terminal output: PC attributes as ANSI
// colours (SGR), or on a monochrome adapter as the terminal's own colours
// with bold, underline and inverse; code page 437 as UTF-8; and a painter
// that remembers what the terminal shows so that only changed cells are
// sent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/machine.h"

namespace dospc {

// How a cell looks: foreground 0-15 and background 0-15 as PC colour
// numbers (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 light grey, 8-15 their bright forms), and whether it blinks. A
// monochrome style has no colours: the terminal's own, made bold (bright),
// underlined or inverse, or nothing shown at all (hidden).
struct TermStyle {
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool blink = false;
  bool mono = false;
  bool bold = false, underline = false, inverse = false, hidden = false;
  bool operator==(const TermStyle&) const = default;
};

// The style of attribute byte attr. With blink_enabled (mode register bit
// 5) attribute bit 7 blinks; otherwise it brightens the background. With
// monochrome, the attribute as a monochrome monitor shows it
// (decode_mono_attribute).
TermStyle style_for_attribute(uint8_t attr, bool blink_enabled, bool monochrome = false);
// The SGR sequence that sets style from a reset state, e.g. "\x1b[0;5;97;44m",
// or "\x1b[0;1;4m" for a bright underlined monochrome cell.
std::string sgr_for_style(TermStyle style);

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

// The last text screen for the terminal's normal screen after the program
// ended: its rows down to the last non-blank one (at least to the row above
// the cursor, where the shell's prompt then appears), in their colours, each
// row ended by an attribute reset and CR LF.
std::string final_screen_text(const Machine& m);

}  // namespace dospc
