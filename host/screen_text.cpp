/*
 * Maps attribute bytes to terminal styles and SGR sequences, and turns the text screen into UTF-8
 * rows. cell_style feeds style_for_attribute each cell's attribute, the mode register's blink bit
 * and the adapter's kind; final_screen_text uses that style both to trim blank cells and rows and
 * to emit an SGR only where the style changes.
 */
#include "host/screen_text.h"

#include <optional>

#include "host/cp437.h"
#include "machine/monochrome.h"

namespace dospc {
namespace {

// PC colours have blue in bit 0 and red in bit 2; ANSI colours the other way.
int ansi_color(uint8_t pc) { return (pc & 2) | (pc & 1) << 2 | (pc & 4) >> 2; }

bool blink_enabled(const Machine& m) { return (m.mode_register & 0x20) != 0; }

// A cell that shows nothing: a blank on black (blinking makes no difference).
bool is_blank(uint8_t ch, TermStyle style) {
  // A hidden cell shows no character whatever its byte; bytes 0 and FFh count as blanks like the
  // space.
  bool no_char = ch == ' ' || ch == 0 || ch == 0xFF || style.hidden;
  // On a monochrome adapter, inverse or underline makes even an empty cell visible.
  if (style.mono) return no_char && !style.inverse && !style.underline;
  // In colour, a blank on a non-black background shows, e.g. attribute 70h.
  return no_char && style.bg == 0;
}

TermStyle mono_style(uint8_t attr, bool blink_enabled) {
  MonoAttribute look = decode_mono_attribute(attr, blink_enabled);
  TermStyle s;
  s.mono = true;
  s.inverse = look.background != Intensity::off;
  s.hidden = look.foreground == Intensity::off && !s.inverse;
  // Bold brightens the character, or, under inverse, the lit cell.
  s.bold = look.foreground == Intensity::bright || look.background == Intensity::bright;
  s.underline = look.underline;
  s.blink = look.blink;
  return s;
}

}  // namespace

TermStyle style_for_attribute(uint8_t attr, bool blink_enabled, bool monochrome) {
  if (monochrome) return mono_style(attr, blink_enabled);
  TermStyle s;
  s.fg = attr & 0x0F;
  s.bg = (attr >> 4) & 0x07;
  // E.g. 8Fh gives blinking white on black with blink enabled, else white on background 8, bright
  // black.
  if (attr & 0x80) {
    if (blink_enabled) s.blink = true;
    else s.bg |= 0x08;
  }
  return s;
}

std::string sgr_for_style(TermStyle style) {
  if (style.mono) {
    std::string out = "\x1b[0";
    if (style.bold) out += ";1";
    if (style.underline) out += ";4";
    if (style.blink) out += ";5";
    if (style.inverse) out += ";7";
    return out + 'm';
  }
  std::string out = "\x1b[0;";
  if (style.blink) out += "5;";
  // Bright colours 8-15 use SGR 90-97; e.g. fg 12 gives 90 + ansi_color(4) = 91.
  out += std::to_string((style.fg < 8 ? 30 : 90) + ansi_color(style.fg & 7));
  out += ';';
  out += std::to_string((style.bg < 8 ? 40 : 100) + ansi_color(style.bg & 7));
  out += 'm';
  return out;
}

TermStyle cell_style(const Machine& m, int col, int row) {
  return style_for_attribute(m.text.at(col, row).attr, blink_enabled(m),
                             adapter_is_monochrome(m.video.adapter));
}

char32_t shown_char(uint8_t ch, TermStyle style) { return style.hidden ? U' ' : cp437_to_unicode(ch); }

std::string final_screen_text(const Machine& m) {
  auto row_end = [&](int row) {  // one past the last non-blank cell
    int end = kTextCols;
    while (end > 0 && is_blank(m.text.at(end - 1, row).ch, cell_style(m, end - 1, row))) --end;
    return end;
  };
  // Rows are kept down to the row above the cursor, and further down only to the last row with a
  // visible cell; a cursor on row 0 starts this at -1.
  int last_row = m.text.cursor_row - 1;
  for (int row = kTextRows - 1; row > last_row; --row)
    if (row_end(row) > 0) {
      last_row = row;
      break;
    }
  std::string out;
  for (int row = 0; row <= last_row; ++row) {
    std::optional<TermStyle> sgr;
    for (int col = 0, end = row_end(row); col < end; ++col) {
      TermStyle style = cell_style(m, col, row);
      if (sgr != style) out += sgr_for_style(style);
      sgr = style;
      append_utf8(out, shown_char(m.text.at(col, row).ch, style));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace dospc
