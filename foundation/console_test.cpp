/*
 * Tests the console functions on a fake platform. SetUp installs a fresh fake machine and host for
 * each test; input is queued with type_keys or keyboard.push, and results are read back from the
 * emulated screen, cursor, clock and speaker. The con_ functions use 1-based window positions,
 * while m().text.at and the cursor fields are 0-based screen positions, so the tests check both.
 * Cases that end the program run inside run_as_program, which returns the exit code. The host
 * hooks on_pump and on_interrupt let a test press keys or Ctrl-Break while a call is running.
 */
#include "foundation/console.h"

#include <gtest/gtest.h>

#include "foundation/platform.h"
#include "testsupport/fake_host.h"

namespace dospc {
namespace {

using testing::install_fake_platform;
using testing::run_as_program;
using testing::screen_row;
using testing::type_keys;

class ConsoleTest : public ::testing::Test {
 protected:
  // The stored host pointer lets tests count beeps and set the on_pump and on_interrupt hooks.
  void SetUp() override { host_ = &install_fake_platform(); }
  Machine& m() { return machine(); }
  testing::FakeHost* host_ = nullptr;
};

TEST_F(ConsoleTest, StartAttributeIsTheOneUnderTheCursorWithoutBlink) {
  auto fresh = std::make_unique<Machine>(true);
  fresh->text.cursor_col = 3;
  fresh->text.at(3, 0).attr = 0x9E;
  platform_set(std::move(fresh), std::make_unique<testing::FakeHost>());
  // 0x9E with bit 7 (blink) cleared is 0x1E. con_text_mode later returns to this start value, not
  // to the 0x70 set just before it.
  EXPECT_EQ(con_attribute(), 0x1E);
  con_set_attribute(0x70);
  con_text_mode(3);
  EXPECT_EQ(con_attribute(), 0x1E);
}

TEST_F(ConsoleTest, ClearFillsOnlyTheWindowAndHomesTheCursor) {
  con_write("title");
  con_window(3, 5, 10, 7);
  con_set_attribute(0x1F);
  con_clear();
  EXPECT_EQ(screen_row(1), "title");
  // Window (3,5)-(10,7) covers 0-based columns 2..9 and rows 4..6. Its corners take the new
  // attribute, while the cells just right of it and just below it keep 0x07.
  EXPECT_EQ(m().text.at(2, 4).attr, 0x1F);
  EXPECT_EQ(m().text.at(9, 6).attr, 0x1F);
  EXPECT_EQ(m().text.at(10, 6).attr, 0x07);
  EXPECT_EQ(m().text.at(2, 7).attr, 0x07);
  EXPECT_EQ(con_where_col(), 1);
  EXPECT_EQ(con_where_row(), 1);
  EXPECT_EQ(m().text.cursor_col, 2);
  EXPECT_EQ(m().text.cursor_row, 4);
}

TEST_F(ConsoleTest, WindowScrollsAndKeepsRowsAbove) {
  con_write("Titel");
  con_window(1, 5, 80, 25);
  for (int i = 1; i <= 22; ++i) {
    con_write_int(i);
    con_write_line();
  }
  // 22 lines in a 21-row window: line 1 scrolled away, line 22 on row 25,
  // the cursor on the fresh blank row below.
  EXPECT_EQ(screen_row(1), "Titel");
  EXPECT_EQ(screen_row(5), "3");
  EXPECT_EQ(screen_row(24), "22");
  EXPECT_EQ(screen_row(25), "");
  EXPECT_EQ(con_where_row(), 21);
}

TEST_F(ConsoleTest, LastColumnWrapsWithinTheWindow) {
  con_window(11, 2, 15, 3);
  con_write("abcdefg");
  // The ten blanks are screen columns 1-10, left of the 5-column window at column 11.
  EXPECT_EQ(screen_row(2), std::string(10, ' ') + "abcde");
  EXPECT_EQ(screen_row(3), std::string(10, ' ') + "fg");
  con_write("hijkl");  // fills row 3 and scrolls the window
  EXPECT_EQ(screen_row(2), std::string(10, ' ') + "fghij");
  EXPECT_EQ(screen_row(3), std::string(10, ' ') + "kl");
}

TEST_F(ConsoleTest, ControlCharacters) {
  con_window(5, 1, 80, 25);
  con_write("abc\b\bX");
  // After "abc" the cursor is at window column 4; two backspaces bring it to column 2, where X
  // overwrites b.
  EXPECT_EQ(screen_row(1), "    aXc");
  con_write("\r\b");  // a backspace stops at the window's left column
  EXPECT_EQ(con_where_col(), 1);
  con_write("\n");
  EXPECT_EQ(con_where_row(), 2);
  EXPECT_EQ(con_where_col(), 1);
  con_write("yz\n");  // a line feed keeps the column
  EXPECT_EQ(con_where_col(), 3);
  EXPECT_EQ(con_where_row(), 3);
  con_write('\a');
  EXPECT_EQ(host_->beeps, 1);
  EXPECT_EQ(con_where_col(), 3);
  // The bell only beeps: it neither moves the cursor nor leaves a character.
  EXPECT_EQ(screen_row(3), "");
}

TEST_F(ConsoleTest, GotoAndWindowIgnoreInvalidValues) {
  con_window(10, 10, 20, 12);
  con_goto(11, 1);  // column 11 of an 11-column window exists
  // Window column 11 is 0-based screen column 10 + 11 - 2 = 19.
  EXPECT_EQ(m().text.cursor_col, 19);
  con_goto(12, 1);
  con_goto(1, 4);
  con_goto(0, 1);
  // Column 12, row 4 and column 0 all lie outside the 11 x 3 window, so the cursor stays at (19,
  // 9).
  EXPECT_EQ(m().text.cursor_col, 19);
  EXPECT_EQ(m().text.cursor_row, 9);
  // Left 0, right 81, right before left and bottom above top are each rejected, so the window
  // keeps its 0-based left 9 and bottom 11.
  for (auto [l, t, r, b] : {std::array{0, 1, 80, 25}, {1, 1, 81, 25}, {5, 1, 4, 25}, {1, 9, 80, 8}}) {
    con_window(l, t, r, b);
    EXPECT_EQ(m().console.window.left, 9);
    EXPECT_EQ(m().console.window.bottom, 11);
  }
}

TEST_F(ConsoleTest, IntegerWidthPadsOnTheLeft) {
  con_write_int(42, 5);
  con_write_int(-7);
  con_write_int(123456, 2);
  // A width below the digit count does not cut: 123456 keeps all six digits, and width 0 adds no
  // blanks.
  EXPECT_EQ(screen_row(1), "   42-7123456");
}

TEST_F(ConsoleTest, ReadLineEchoesAndEdits) {
  con_goto(1, 20);
  type_keys("abc\b\bxy\x1bok\r");
  // "abc" minus two backspaces is "a", then "axy"; Esc empties the line and only "ok" remains for
  // Enter.
  EXPECT_EQ(con_read_line(80), "ok");
  EXPECT_EQ(screen_row(20), "ok");
  EXPECT_EQ(con_where_row(), 21);
  EXPECT_EQ(con_where_col(), 1);
}

// Backspace and Esc erase an echo that wrapped at the window's last
// column, also the part on the row above.
TEST_F(ConsoleTest, ReadLineErasesAWrappedEcho) {
  con_window(1, 1, 80, 5);
  con_goto(75, 2);
  // Columns 75-80 take "012345" and "6789" wraps to row 3. Six backspaces remove 9 back to 4,
  // leaving "0123", and "AB" then fills the row exactly.
  type_keys("0123456789\b\b\b\b\b\bAB\r");
  EXPECT_EQ(con_read_line(80), "0123AB");
  EXPECT_EQ(screen_row(2), std::string(74, ' ') + "0123AB");
  EXPECT_EQ(screen_row(3), "");
  con_goto(75, 5);
  // From the bottom row, the wrap after "f" scrolls the window, so the echo starts on row 4 and
  // Esc must clear both rows.
  type_keys("abcdefghij\x1bxy\r");  // the window scrolls at the wrap
  EXPECT_EQ(con_read_line(80), "xy");
  EXPECT_EQ(screen_row(4), std::string(74, ' ') + "xy");
  EXPECT_EQ(screen_row(5), "");
}

// A Tab typed between numbers separates them; its echo is character 9.
TEST_F(ConsoleTest, ReadRealsTakesTabAsSeparator) {
  type_keys("-2\t5\t1\r");
  double x = 0, y = 0, z = 0;
  con_read_line(x, y, z);
  EXPECT_EQ(x, -2.0);
  EXPECT_EQ(y, 5.0);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(screen_row(1), "-2\t5\t1");
  type_keys("a\tb\b\b\r");
  // The two backspaces remove "b" and then the Tab, leaving "a".
  EXPECT_EQ(con_read_line(80), "a");
  EXPECT_EQ(screen_row(2), "a");
}

TEST_F(ConsoleTest, ReadLineCutsTextToMaximum) {
  type_keys("Ein langer Name\r");
  EXPECT_EQ(con_read_line(8), "Ein lang");
  // Only the returned text is cut to 8 characters; the echo shows everything typed.
  EXPECT_EQ(screen_row(1), "Ein langer Name");
}

TEST_F(ConsoleTest, ReadLineIgnoresKeysWithoutCharacter) {
  // Scan code 0x48 with character 0 is a key without a character; con_read_line neither echoes it
  // nor stores it.
  m().keyboard.push(bios_key(0x48, 0));  // Up
  type_keys("7\r");
  EXPECT_EQ(con_read_line(10), "7");
}

TEST_F(ConsoleTest, ReadRealsSkipsBlanksAndEmptyLinesAndDropsTheRest) {
  // The empty line and the blanks-only line are skipped. " 1.5  -2e1" fills a and b, the next
  // empty line is skipped, and 3 fills c. " 99 junk" is then dropped unparsed, so no run-time
  // error occurs.
  type_keys("\r   \r 1.5  -2e1\r\r3 99 junk\r4\r");
  double a = 0, b = 0, c = 0, d = 0;
  con_read_line(a, b, c);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, -20.0);
  EXPECT_EQ(c, 3.0);
  con_read_line(d);  // "99 junk" was dropped with the rest of its line
  EXPECT_EQ(d, 4.0);
  EXPECT_EQ(con_where_row(), 7);  // six lines were typed
}

TEST_F(ConsoleTest, ParseRealAcceptsPascalSyntaxOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"0", true, 0},        {"+12", true, 12},     {"-0.25", true, -0.25},
      {"1E3", true, 1000},   {"2.5e-2", true, 0.025}, {"1e+2", true, 100},
      {"1e-40", true, 0},    {"1.7e38", true, 1.7e38}, {"1e39", false, 0},
      {".5", false, 0},      {"5.", false, 0},      {"1,5", false, 0},
      {"e5", false, 0},      {"1e", false, 0},      {"--1", false, 0},
      {"12abc", false, 0},   {"$10", false, 0},     {"", false, 0},
      {"inf", false, 0},     {"nan", false, 0},     {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from -1 exposes a success that leaves the value unset.
    double v = -1;
    EXPECT_EQ(con_parse_real(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST_F(ConsoleTest, NoNumberStopsWithRuntimeError106) {
  type_keys("1 zwei 3\r");
  int code = run_as_program([] {
    double a, b, c;
    con_read_line(a, b, c);
  });
  EXPECT_EQ(code, 106);
  // The message lands on row 2 because Enter had already ended the echoed input line.
  EXPECT_EQ(screen_row(2), "Runtime error 106 at con_read_line.");
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenScanCode) {
  // F1 with character 0, so the read yields 0 and then 0x3B.
  m().keyboard.push(bios_key(0x3B, 0));  // F1
  type_keys("a");
  EXPECT_TRUE(con_key_pressed());
  EXPECT_EQ(con_read_key(), 0);
  EXPECT_TRUE(con_key_pressed());  // the scan code still waits
  EXPECT_EQ(con_read_key(), 0x3B);
  EXPECT_EQ(con_read_key(), 'a');
  EXPECT_FALSE(con_key_pressed());
  EXPECT_EQ(screen_row(1), "");  // no echo
}

TEST_F(ConsoleTest, ReadKeyWaitsForInputThatArrivesLater) {
  int polls = 0;
  // on_pump runs on every empty poll of the wait; the 50th poll queues Enter (scan 0x1C, character
  // 13).
  host_->on_pump = [&](Machine& mm) {
    if (++polls == 50) mm.keyboard.push(bios_key(0x1C, 13));
  };
  EXPECT_EQ(con_read_key(), 13);
  EXPECT_GE(m().clock.now_ms(), 24u);  // empty polls let virtual time pass
}

TEST_F(ConsoleTest, CtrlBreakWithCheckOnStopsAtTheEndOfTheNextOutput) {
  type_keys("abc");
  m().keyboard.press_ctrl_break();
  // "x" and its line end are written whole before the stop. The queued "abc" is discarded, and
  // "^C" with its line end leaves the cursor on row 3.
  int code = run_as_program([] { con_write_line("x"); });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(screen_row(1), "x");
  EXPECT_EQ(screen_row(2), "^C");
  EXPECT_EQ(con_where_row(), 3);
  EXPECT_TRUE(m().keyboard.empty());
}

TEST_F(ConsoleTest, CtrlBreakWithCheckOnStopsAtKeyRead) {
  int code = run_as_program([this] {
    // The hook is set inside the program, so every wait for a key sees Ctrl-Break.
    host_->on_pump = [](Machine& mm) { mm.keyboard.press_ctrl_break(); };
    con_read_line();
  });
  EXPECT_EQ(code, 255);
}

TEST_F(ConsoleTest, CtrlBreakDuringOutputStopsAtItsEnd) {
  int writes = 0;
  host_->on_interrupt = [&](Machine& mm) {
    if (++writes == 2) mm.keyboard.press_ctrl_break();
  };
  int code = run_as_program([] {
    con_write("eins ");
    con_write("zwei ");  // Ctrl-Break pressed while this was written
    con_write("drei");
  });
  EXPECT_EQ(code, 255);
  // The call that was running when Ctrl-Break came, "zwei ", finishes before "^C", and "drei" is
  // never written.
  EXPECT_EQ(screen_row(1), "eins zwei ^C");
}

TEST_F(ConsoleTest, CtrlBreakWithCheckOffIsAKeyWithoutCharacter) {
  con_break_check(false);
  m().keyboard.press_ctrl_break();
  con_write("still here");
  EXPECT_TRUE(con_key_pressed());
  // With the check off, Ctrl-Break reads as 0 followed by a scan code of 0.
  EXPECT_EQ(con_read_key(), 0);
  EXPECT_EQ(con_read_key(), 0);
  EXPECT_FALSE(con_key_pressed());
  EXPECT_EQ(screen_row(1), "still here");
}

TEST_F(ConsoleTest, SoundBelow19HzIsSilent) {
  con_sound(18);
  EXPECT_EQ(m().speaker_hz, 0);
  con_sound(19);
  EXPECT_EQ(m().speaker_hz, 19);
  con_no_sound();
  EXPECT_EQ(m().speaker_hz, 0);
}

TEST_F(ConsoleTest, DelayAdvancesTheClock) {
  con_delay(250);
  // The fresh machine's clock starts at 0, so the delay is the entire elapsed time.
  EXPECT_EQ(m().clock.now_ms(), 250u);
}

// Kept at file level so the capture-free exit steps can record the order in which they run.
std::string g_order;

TEST_F(ConsoleTest, ExitStepsRunInReverseOrderAtEveryEnd) {
  g_order.clear();
  install_exit_step([] { g_order += "1"; });
  install_exit_step([] { g_order += "2"; });
  install_exit_step([] {
    g_order += "3";
    program_exit(7);  // a step may end the program; the others still run
  });
  int code = run_as_program([] { runtime_error(200, "test"); });
  // Steps run last-installed first. Step 3's program_exit(7) replaces run-time error 200's exit
  // code, and steps 2 and 1 still run afterwards.
  EXPECT_EQ(g_order, "321");
  EXPECT_EQ(code, 7);
}

}  // namespace
}  // namespace dospc
