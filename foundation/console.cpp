#include "foundation/console.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

#include "foundation/platform.h"
#include "foundation/runtime.h"

namespace dospc {
namespace {

// The longest line the line editor takes, as the DOS console's input buffer.
constexpr std::size_t kMaxLine = 126;

// The scan code still to be returned by con_read_key after a 0.
std::optional<uint8_t> g_pending_scan;

TextRect& window() { return machine().console.window; }

// Writes one character at the cursor without the break check.
void put_char(uint8_t c) {
  Machine& m = machine();
  TextScreen& screen = m.text;
  const TextRect& w = m.console.window;
  auto line_feed = [&] {
    if (screen.cursor_row < w.bottom) ++screen.cursor_row;
    else screen.scroll_up(w, m.console.attribute);
  };
  switch (c) {
    case 7:
      m.trace_event("beep");
      host().beep(m);
      return;
    case 8:
      if (screen.cursor_col > w.left) --screen.cursor_col;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      screen.cursor_col = w.left;
      return;
    default:
      screen.at(screen.cursor_col, screen.cursor_row) = Cell{c, m.console.attribute};
      ++screen.generation;
      if (screen.cursor_col < w.right) {
        ++screen.cursor_col;
      } else {
        screen.cursor_col = w.left;
        line_feed();
      }
  }
}

// The Ctrl-Break stop: with the check on, a pending break empties the
// keyboard buffer, writes ^C and ends the program with 255. With the check
// off the break is forgotten (its 0000h key stays in the buffer).
void check_break() {
  Keyboard& kb = machine().keyboard;
  if (!kb.break_pending()) return;
  kb.clear_break();
  if (!machine().console.break_check) return;
  kb.clear();
  g_pending_scan.reset();
  console_put_text("^C\r\n");
  program_exit(255);
}

void after_output() {
  platform_present();
}

// Waits for the next BIOS key, taking input from the host while waiting.
uint16_t wait_bios_key() {
  for (;;) {
    platform_pump();
    check_break();
    if (auto key = machine().keyboard.pop()) return *key;
    platform_idle();
    check_break();
    if (auto key = machine().keyboard.pop()) return *key;
  }
}

// The line being read: what the user typed and how much of it the reads
// have used up. Each con_read_line drops the rest when it ends.
std::string g_line;
std::size_t g_line_pos = 0;
bool g_line_valid = false;

// Erases the echo of the line's last character. The echo may have wrapped
// at the window's last column: then the character stands at the end of the
// row above, where a backspace does not reach.
void erase_last_echo() {
  TextScreen& screen = machine().text;
  const TextRect& w = window();
  if (screen.cursor_col > w.left) {
    con_write("\b \b");
    return;
  }
  if (screen.cursor_row == w.top) return;  // scrolled out of the window
  const int col = w.right, row = screen.cursor_row - 1;
  screen.cursor_col = col;
  screen.cursor_row = row;
  con_write(' ');  // wraps the cursor down again
  screen.cursor_col = col;
  screen.cursor_row = row;
  after_output();
}

// Reads one line with echo and editing into g_line.
void read_edited_line() {
  std::string line;
  for (;;) {
    uint8_t ch = con_read_key();
    if (ch == 0) {
      con_read_key();  // the scan code of a key without a character
      continue;
    }
    if (ch == 13) break;
    if (ch == 8) {
      if (!line.empty()) {
        line.pop_back();
        erase_last_echo();
      }
    } else if (ch == 27) {
      while (!line.empty()) {
        line.pop_back();
        erase_last_echo();
      }
    } else if ((ch >= 32 || ch == 9) && line.size() < kMaxLine) {
      // A Tab stays in the line, where it separates numbers as a blank does;
      // its echo is character 9 as con_write shows it.
      line += static_cast<char>(ch);
      con_write(static_cast<char>(ch));
    }
  }
  con_write_line();
  g_line = line;
  g_line_pos = 0;
  g_line_valid = true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads one number token: skips blanks and line ends, reading new lines as
// needed, then takes the characters up to the next blank or line end.
std::string next_token() {
  for (;;) {
    if (!g_line_valid) read_edited_line();
    while (g_line_pos < g_line.size() && is_blank(g_line[g_line_pos])) ++g_line_pos;
    if (g_line_pos < g_line.size()) break;
    g_line_valid = false;  // an empty rest: the number is on a later line
  }
  std::size_t start = g_line_pos;
  while (g_line_pos < g_line.size() && !is_blank(g_line[g_line_pos])) ++g_line_pos;
  return g_line.substr(start, g_line_pos - start);
}

void drop_rest_of_line() {
  g_line.clear();
  g_line_pos = 0;
  g_line_valid = false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view s, std::size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

}  // namespace

void console_put_text(std::string_view text) {
  for (char c : text) put_char(static_cast<uint8_t>(c));
  after_output();
}

void console_reset() {
  g_pending_scan.reset();
  drop_rest_of_line();
}

void con_clear() {
  Machine& m = machine();
  m.text.fill(window(), ' ', m.console.attribute);
  m.text.cursor_col = window().left;
  m.text.cursor_row = window().top;
  after_output();
  check_break();
}

void con_goto(int col, int row) {
  const TextRect& w = window();
  int x = w.left + col - 1, y = w.top + row - 1;
  if (col < 1 || row < 1 || x > w.right || y > w.bottom) return;
  machine().text.cursor_col = x;
  machine().text.cursor_row = y;
}

int con_where_col() { return machine().text.cursor_col - window().left + 1; }
int con_where_row() { return machine().text.cursor_row - window().top + 1; }

void con_window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || left > right || top > bottom || right > kTextCols ||
      bottom > kTextRows)
    return;
  window() = TextRect{left - 1, top - 1, right - 1, bottom - 1};
  con_goto(1, 1);
}

void con_set_attribute(uint8_t attr) { machine().console.attribute = attr; }
uint8_t con_attribute() { return machine().console.attribute; }

void con_text_mode(int /*mode*/) {
  Machine& m = machine();
  if (m.video.graphics_on) {
    m.video.graphics_on = false;
    ++m.video.generation;
  }
  m.bios_video_mode = text_bios_mode(m.video.adapter);
  m.console.window = TextRect{};
  m.console.attribute = m.console.start_attribute;
  m.text.fill(TextRect{}, ' ', m.console.attribute);
  m.text.cursor_col = 0;
  m.text.cursor_row = 0;
  after_output();
}

// Every output is written whole before the console looks at the break
// line, as a Pascal Write or WriteLn hands its text to the console at once.
void con_write(std::string_view text) {
  console_put_text(text);
  // Keys typed meanwhile reach the buffer; a Ctrl-Break among them stops
  // the program here.
  if (auto code = host().keyboard_interrupt(machine())) program_exit(*code);
  check_break();
}

void con_write(char c) { con_write(std::string_view(&c, 1)); }

void con_write_line(std::string_view text) { con_write(std::string(text) + "\r\n"); }

void con_write_int(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  con_write(digits);
}

void con_write_line() { con_write("\r\n"); }

void con_read_line() {
  read_edited_line();
  drop_rest_of_line();
}

std::string con_read_line(std::size_t max_chars) {
  read_edited_line();
  std::string text = g_line.substr(0, max_chars);
  drop_rest_of_line();
  return text;
}

void con_read_reals(std::span<double* const> targets) {
  for (double* target : targets) {
    std::string token = next_token();
    if (!con_parse_real(token, *target)) {
      drop_rest_of_line();
      runtime_error(rte::kInvalidNumber, "con_read_line");
    }
  }
  drop_rest_of_line();
}

uint8_t con_read_key() {
  check_break();
  if (g_pending_scan) {
    uint8_t scan = *g_pending_scan;
    g_pending_scan.reset();
    return scan;
  }
  uint16_t key = wait_bios_key();
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0) g_pending_scan = static_cast<uint8_t>(key >> 8);
  return ch;
}

bool con_key_pressed() {
  platform_pump();
  check_break();
  if (g_pending_scan || !machine().keyboard.empty()) return true;
  platform_idle();
  check_break();
  return !machine().keyboard.empty();
}

void con_sound(int hz) {
  Machine& m = machine();
  int tone = hz < 19 ? 0 : hz;
  if (tone == m.speaker_hz) return;
  m.speaker_hz = tone;
  if (tone) m.trace_event("sound", {trace_num("hz", tone)});
  else m.trace_event("nosound");
}

void con_no_sound() {
  Machine& m = machine();
  if (m.speaker_hz == 0) return;
  m.speaker_hz = 0;
  m.trace_event("nosound");
}

void con_delay(unsigned ms) { platform_delay(ms); }

void con_break_check(bool on) { machine().console.break_check = on; }

bool con_parse_real(std::string_view text, double& value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits_end = skip_digits(text, i);
  if (digits_end == i) return false;
  i = digits_end;
  if (i < text.size() && text[i] == '.') {
    std::size_t frac_end = skip_digits(text, i + 1);
    if (frac_end == i + 1) return false;
    i = frac_end;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_end = skip_digits(text, i);
    if (exp_end == i) return false;
    i = exp_end;
  }
  if (i != text.size()) return false;
  // The syntax is checked; the C locale's strtod gives the nearest double
  // (infinity when too large, 0 or a denormal when too small).
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  std::string number(text);
  double v = strtod_l(number.c_str(), nullptr, c_locale);
  // The 6-byte real holds magnitudes from 2^-128 to just under 2^127.
  if (!(std::fabs(v) < std::ldexp(1.0, 127))) return false;
  if (std::fabs(v) < std::ldexp(1.0, -128)) v = 0;
  value = v;
  return true;
}

}  // namespace dospc
