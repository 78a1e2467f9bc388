#include "machine/text_mode.h"

namespace dospc {

// The character sets, generated at build time by tools/fontconv.
const uint8_t* character_set_8x16();
const uint8_t* character_set_8x14();
const uint8_t* character_set_8x8();

namespace {

constexpr uint8_t kLineDrawingFirst = 0xC0, kLineDrawingLast = 0xDF;

// Cursor lines as the BIOS sets them for 80 x 25 text (0Dh-0Eh in a
// 16-line cell, 0Bh-0Ch in a 14-line one, 06h-07h in an 8-line one); the
// underline on the cell's last line.
TextMode make_mode(int cell_width, int cell_height, const uint8_t* font) {
  TextMode mode;
  mode.cell_width = cell_width;
  mode.cell_height = cell_height;
  mode.font = font;
  const bool cga_cell = cell_height == 8;  // its cursor sits on the last two lines
  mode.cursor_first = cga_cell ? 6 : cell_height - 3;
  mode.cursor_last = cga_cell ? 7 : cell_height - 2;
  mode.underline_line = cell_height - 1;
  return mode;
}

}  // namespace

uint16_t TextMode::row_bits(uint8_t ch, int line) const {
  uint16_t bits = font[ch * cell_height + line];
  if (cell_width == 8) return bits;
  bool repeat = ch >= kLineDrawingFirst && ch <= kLineDrawingLast;
  return static_cast<uint16_t>(bits << 1 | (repeat ? bits & 1 : 0));
}

const TextMode& text_mode_for(Adapter a) {
  static const TextMode vga = make_mode(9, 16, character_set_8x16());
  static const TextMode eight_by_sixteen = make_mode(8, 16, character_set_8x16());
  static const TextMode ega = make_mode(8, 14, character_set_8x14());
  static const TextMode nine_by_fourteen = make_mode(9, 14, character_set_8x14());
  static const TextMode cga = make_mode(8, 8, character_set_8x8());
  switch (a) {
    case Adapter::cga: return cga;
    case Adapter::mcga:
    case Adapter::att400: return eight_by_sixteen;
    case Adapter::ega:
    case Adapter::ega64: return ega;
    case Adapter::mda:
    case Adapter::herc:
    case Adapter::egamono:
    case Adapter::pc3270: return nine_by_fourteen;
    case Adapter::vga:
    case Adapter::none: return vga;
  }
  return vga;
}

}  // namespace dospc
