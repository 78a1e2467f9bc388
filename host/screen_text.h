// The machine's text screen as ANSI terminal text: PC attributes as SGR
// colours, or on a monochrome adapter as the terminal's own colours with
// bold, underline and inverse; code page 437 as UTF-8. The terminal host
// paints with it, and every host that started from a terminal leaves the
// last screen there with it.
#pragma once

#include <cstdint>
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

// The style of the cell at (col, row) as the machine shows it now.
TermStyle cell_style(const Machine& m, int col, int row);
// What the terminal shows of character ch in style: a hidden cell shows a
// blank.
char32_t shown_char(uint8_t ch, TermStyle style);

// The last text screen for the terminal's normal screen after the program
// ended: its rows down to the last non-blank one (at least to the row above
// the cursor, where the shell's prompt then appears), in their colours, each
// row ended by an attribute reset and CR LF.
std::string final_screen_text(const Machine& m);

}  // namespace dospc
