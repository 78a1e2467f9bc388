// The text console, keyboard, speaker and timing as the programs see them.
// Positions are 1-based (column, row) within the current window, initially
// the whole 80 x 25 screen. Text is code page 437 bytes.
//
// When Ctrl-Break was pressed and the break check is on, the end of the
// next output (each call's text is written whole first) or the next key
// read empties the keyboard buffer, writes "^C" and a line end, and ends the
// program with exit code 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dospc {

// Blanks the window in the current attribute; cursor to its top left.
void con_clear();
// Moves the cursor; positions outside the window are ignored.
void con_goto(int col, int row);
// Current cursor position within the window.
int con_where_col();
int con_where_row();
// Sets the window (screen columns and rows, 1-based) and homes the cursor.
// Invalid values are ignored.
void con_window(int left, int top, int right, int bottom);
// Text mode 3 (80 x 25 colour; 7 on a monochrome adapter, whose BIOS sets
// that whatever is asked for): screen blank, window = screen, attribute back
// to its start value. A graphics screen is switched off, graphics stays open.
void con_text_mode(int mode);
// Bits 0-3 foreground, 4-6 background, 7 blink.
void con_set_attribute(uint8_t attr);
uint8_t con_attribute();

// Writes at the cursor. Character 7 beeps, 8 goes a column left within the
// window, 10 a row down, 13 to the window's left column; the last column
// wraps and below the last row the window scrolls up.
void con_write(std::string_view text);
void con_write(char c);
// An integer, right-aligned in at least width columns (blanks on the left).
void con_write_int(long value, int width = 0);
// Carriage return and line feed.
void con_write_line();
// The text, then carriage return and line feed, as one output.
void con_write_line(std::string_view text);

// Reads a line with echo (Backspace deletes, Esc empties, Enter ends it and
// goes to the next row) and drops it.
void con_read_line();
// Reads a line and returns at most max_chars of its characters.
std::string con_read_line(std::size_t max_chars);
// Reads real numbers, one per target: blanks and empty lines before a
// number are skipped, blanks separate numbers, the rest of the last line is
// dropped. Text that is no number stops with run-time error 106.
void con_read_reals(std::span<double* const> targets);
template <class... T>
void con_read_line(double& first, T&... rest) {
  double* targets[] = {&first, &rest...};
  con_read_reals(targets);
}

// Waits for a key, no echo. A key without a character gives 0, then its
// scan code at the next call.
uint8_t con_read_key();
// True while a key, or such a scan code, waits. Takes nothing.
bool con_key_pressed();

// Speaker tone on until switched off; below 19 Hz there is none.
void con_sound(int hz);
void con_no_sound();
// Lets ms milliseconds pass.
void con_delay(unsigned ms);
// Whether Ctrl-Break stops the program; on at start.
void con_break_check(bool on);

// Parses the text of one real number as a Pascal read of a real does:
// optional sign, digits, optional fraction, optional exponent. Returns
// false for anything else and for numbers beyond the 6-byte real's range.
bool con_parse_real(std::string_view text, double& value);

}  // namespace dospc
