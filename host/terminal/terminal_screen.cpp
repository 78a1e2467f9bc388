#include "host/terminal/terminal_screen.h"

#include <optional>

#include "host/cp437.h"

namespace dospc {
namespace {

void append_cup(std::string& out, int col, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
}

}  // namespace

void TextPainter::invalidate() {
  for (Shown& s : shown_) s.valid = false;
  all_valid_ = false;
  cursor_col_ = cursor_row_ = -1;
}

bool TextPainter::needs_paint(const Machine& m) const {
  // The generation moves with every cell and mode register change.
  return !all_valid_ || m.text.generation != generation_ || m.text.cursor_col != cursor_col_ ||
         m.text.cursor_row != cursor_row_;
}

void TextPainter::paint(const Machine& m, std::string& out) {
  std::optional<TermStyle> sgr;  // the terminal's current style, when known
  int at_col = -1, at_row = -1;  // the terminal's cursor, when known
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextCols; ++col) {
      Shown& shown = shown_[row * kTextCols + col];
      const uint8_t ch = m.text.at(col, row).ch;
      const TermStyle style = cell_style(m, col, row);
      if (shown.valid && shown.ch == ch && shown.style == style) continue;
      if (at_col != col || at_row != row) append_cup(out, col, row);
      if (sgr != style) out += sgr_for_style(style);
      sgr = style;
      append_utf8(out, shown_char(ch, style));
      shown = {ch, style, true};
      // After the last column the terminal's cursor waits to wrap: move anew.
      at_col = col + 1 < kTextCols ? col + 1 : -1;
      at_row = row;
    }
  }
  append_cup(out, m.text.cursor_col, m.text.cursor_row);
  generation_ = m.text.generation;
  cursor_col_ = m.text.cursor_col;
  cursor_row_ = m.text.cursor_row;
  all_valid_ = true;
}

}  // namespace dospc
