#include "host/screen_text.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

TEST(ScreenText, AttributesBecomeAnsiColours) {
  struct Case {
    uint8_t attr;
    bool blink_enabled;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, true, "\x1b[0;37;40m"},    // light grey on black
      {0x01, true, "\x1b[0;34;40m"},    // PC blue is ANSI 4
      {0x14, true, "\x1b[0;31;44m"},    // PC red on blue: ANSI 1 on 4
      {0x36, true, "\x1b[0;33;46m"},    // brown on cyan
      {0x0F, true, "\x1b[0;97;40m"},    // bright white
      {0x0C, true, "\x1b[0;91;40m"},    // bright red
      {0x70, true, "\x1b[0;30;47m"},    // inverse
      {0x8F, true, "\x1b[0;5;97;40m"},  // bit 7 blinks
      {0x8F, false, "\x1b[0;97;100m"},  // or brightens the background
      {0xF0, true, "\x1b[0;5;30;47m"},
      {0xF0, false, "\x1b[0;30;107m"},
      {0x9E, false, "\x1b[0;93;104m"},  // yellow on bright blue
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.attr) << " blink " << c.blink_enabled);
    EXPECT_EQ(sgr_for_style(style_for_attribute(c.attr, c.blink_enabled)), c.sgr);
  }
}

TEST(ScreenText, MonochromeAttributesBecomeBoldUnderlineInverse) {
  struct Case {
    uint8_t attr;
    bool blink_enabled;
    const char* sgr;
    bool hidden;
  };
  const Case cases[] = {
      {0x07, true, "\x1b[0m", false},       // the terminal's own colours
      {0x0F, true, "\x1b[0;1m", false},     // bright
      {0x01, true, "\x1b[0;4m", false},     // underline
      {0x89, true, "\x1b[0;1;4;5m", false}, // bright underline, blinking
      {0x70, true, "\x1b[0;7m", false},     // inverse
      {0xF0, true, "\x1b[0;5;7m", false},
      {0xF0, false, "\x1b[0;1;7m", false},  // inverse on a bright cell
      {0x8F, false, "\x1b[0;1m", false},    // bit 7 brightens only a lit cell
      {0x1E, true, "\x1b[0;1m", false},     // colour means nothing
      {0x00, true, "\x1b[0m", true},        // nothing shows
      {0x77, true, "\x1b[0m", true},
      {0xFF, false, "\x1b[0m", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.attr) << " blink " << c.blink_enabled);
    TermStyle style = style_for_attribute(c.attr, c.blink_enabled, true);
    EXPECT_EQ(sgr_for_style(style), c.sgr);
    EXPECT_EQ(style.hidden, c.hidden);
  }
}

TEST(ScreenText, FinalScreenKeepsRowsDownToTheCursor) {
  Machine m{false};
  auto put = [&](int col, int row, uint8_t ch, uint8_t attr) { m.text.at(col, row) = Cell{ch, attr}; };
  put(2, 0, 'A', 0x07);
  put(0, 3, ' ', 0x70);  // a blank with a background shows
  m.text.cursor_row = 6;
  EXPECT_EQ(final_screen_text(m),
            "\x1b[0;37;40m  A\x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0;30;47m \x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0m\r\n");
  m.text.cursor_row = 0;  // trailing blank rows are dropped
  EXPECT_TRUE(final_screen_text(m).ends_with("\x1b[0;30;47m \x1b[0m\r\n"));
}

}  // namespace
}  // namespace dospc
