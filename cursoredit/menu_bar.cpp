// The menu bar: one row of command boxes along the bottom of the graphics
// screen, drawn from a one-line description, with two labels per box.

#include "cursoredit/mouse.h"
#include "foundation/console.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"

using namespace dospc;

namespace cursoredit {
namespace {

constexpr std::size_t max_description = 255;
// Rows from the bottom: the bar is the last 25 rows, the boxes the last 21;
// texts start 10 rows up, 5 columns into their box (blocks 3 columns).
constexpr int bar_rows = 25, box_top = 20, text_rise = 10;
constexpr int text_indent = 5, block_indent = 3, box_gap = 5;
constexpr char full_block = '\xDB';
constexpr int click_hz = 440, click_ms = 2;

// Pascal's Pos: the 1-based place of c in s, 0 if it is not there.
std::size_t pos_of(char c, const std::string& s) {
  std::size_t at = s.find(c);
  return at == std::string::npos ? 0 : at + 1;
}

// Pascal's Copy: up to count characters of s from the 1-based place from.
std::string copy_of(const std::string& s, std::size_t from, std::size_t count) {
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, count);
}

// The colour code: the first two characters as a whole number (leading
// blanks, a sign or "$" and hex digits allowed), 0 when they are no number,
// taken as an 8-bit value.
uint8_t colour_code(const std::string& item) {
  std::string code = item.substr(0, 2);
  std::size_t i = 0;
  while (i < code.size() && code[i] == ' ') ++i;
  bool negative = false;
  if (i < code.size() && (code[i] == '+' || code[i] == '-')) negative = code[i++] == '-';
  int base = 10;
  if (i < code.size() && code[i] == '$') base = 16, ++i;
  if (i == code.size()) return 0;
  int value = 0;
  for (; i < code.size(); ++i) {
    char c = code[i];
    int digit = c >= '0' && c <= '9' ? c - '0'
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
    if (digit < 0) return 0;
    value = value * base + digit;
  }
  return static_cast<uint8_t>(negative ? -value : value);
}

// The geometry of one call: largest x and y, and the box width.
struct Bar {
  int max_x, max_y, box_width;
  int left(int i) const { return (i - 1) * box_width; }
  int right(int i) const { return i * box_width - box_gap; }
  bool holds(uint16_t y) const { return y > max_y - bar_rows; }
};

bool pointer_on_box(const Bar& bar, int i) {
  return pointer_in_region(static_cast<uint16_t>(bar.left(i)),
                           static_cast<uint16_t>(bar.max_y - box_top),
                           static_cast<uint16_t>(bar.right(i)), static_cast<uint16_t>(bar.max_y));
}

void clear_strip(const Bar& bar) {
  gfx_set_viewport(0, bar.max_y - bar_rows, bar.max_x, bar.max_y, true);
  gfx_clear_viewport();
  gfx_set_viewport(0, 0, bar.max_x, bar.max_y, true);
}

// Draws box i, reading its label from s at pos (1-based), which moves on
// to the next item. Without a ":" in an item the label runs on into the
// next one, as it always did.
void draw_box(const Bar& bar, int i, bool flag, const std::string& s, std::size_t& pos) {
  const int kept_colour = gfx_get_color();
  gfx_set_color(gfx_max_color());
  gfx_rectangle(bar.left(i), bar.max_y - box_top, bar.right(i), bar.max_y);
  std::string rest = copy_of(s, pos, max_description);
  std::size_t length, advance;
  if (flag) {
    pos += pos_of(':', rest);
    rest = copy_of(s, pos, max_description);
    length = advance = pos_of(';', rest);
  } else {
    length = pos_of(':', rest);
    advance = pos_of(';', rest);
  }
  if (length == 0) length = s.size();
  std::string item = copy_of(s, pos, length - 1);
  int colour = colour_code(item);
  if (item.starts_with("00")) {  // inverse: blocks in the largest colour, the text in 0
    gfx_set_color(gfx_max_color());
    item.erase(0, 2);
    gfx_text_at(bar.left(i) + block_indent, bar.max_y - text_rise,
                std::string(item.size() + 1, full_block));
    gfx_set_color(0);
  }
  if (colour > 0) {
    gfx_set_color(std::min(colour, gfx_max_color()));
    item.erase(0, 2);
  }
  pos += advance;
  gfx_text_at(bar.left(i) + text_indent, bar.max_y - text_rise, item);
  gfx_set_color(kept_colour);
}

// On leaving the bar, the viewport ends above it: what the program draws
// next cannot reach the bar.
void leave_bar(const Bar& bar) { gfx_set_viewport(0, 0, bar.max_x, bar.max_y - bar_rows, true); }

void click_tone() {
  con_sound(click_hz);
  con_delay(click_ms);
  con_no_sound();
}

}  // namespace

uint8_t menu_bar(std::string description, uint8_t items, MenuFlags flags) {
  if (items == 0) runtime_error(rte::kDivisionByZero, "menu_bar");
  const std::string s = description.substr(0, max_description);
  bool redraw = !s.empty();
  const Bar bar{gfx_max_x(), gfx_max_y(), gfx_max_x() / items};
  gfx_set_viewport(0, 0, bar.max_x, bar.max_y, true);
  std::size_t pos = 1;
  uint16_t x, y, presses, press_x, press_y;
  get_mouse_pos(x, y);
  if (bar.holds(y)) {
    button_press_info(left_button, presses, press_x, press_y);  // presses made before are dropped
    set_cursor_shape(hand_cursor);
  }
  while (bar.holds(y) || redraw) {
    button_press_info(left_button, presses, press_x, press_y);
    show_mouse();
    if (presses > 0 || redraw) {
      hide_mouse();
      if (redraw) clear_strip(bar);
      for (int i = 1; i <= items; ++i) {
        if (pointer_on_box(bar, i) && presses > 0) {
          flags[i] = !flags[i];
          click_tone();
          get_mouse_pos(x, y);
          leave_bar(bar);
          return static_cast<uint8_t>(i);  // the pointer stays hidden
        }
        if (redraw) draw_box(bar, i, flags[i], s, pos);
      }
      show_mouse();
    }
    get_mouse_pos(x, y);
    redraw = false;
  }
  leave_bar(bar);
  return 0;
}

}  // namespace cursoredit
