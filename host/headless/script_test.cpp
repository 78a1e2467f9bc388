#include "host/headless/script.h"

#include <gtest/gtest.h>

#include "machine/keyboard.h"

namespace dospc {
namespace {

std::vector<ScriptEvent> parse_ok(std::string_view text) {
  std::string error;
  auto events = parse_script(text, error);
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<ScriptEvent>{};
}

TEST(Script, TypeLineWithEscapesAndCodePage437) {
  auto events = parse_ok("type a\\rb\\e\\b\\\\ \xC3\xBC\n");  // "ü" in UTF-8
  ASSERT_EQ(events.size(), 1u);
  const std::vector<uint16_t> expected = {0x1E61, 0x1C0D, 0x3062, 0x011B, 0x0E08, 0x2B5C, 0x3920,
                                          0x0081};
  EXPECT_EQ(events[0].keys, expected);
}

TEST(Script, KeyNamesAndSingleCharacters) {
  struct Case {
    const char* line;
    uint16_t key;
  };
  const Case cases[] = {{"key Enter", 0x1C0D}, {"key Esc", 0x011B}, {"key F1", 0x3B00},
                        {"key F10", 0x4400},   {"key Up", 0x4800},  {"key PgDn", 0x5100},
                        {"key Del", 0x5300},   {"key z", 0x2C7A},   {"key Z", 0x2C5A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto events = parse_ok(c.line);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].keys.size(), 1u);
    EXPECT_EQ(events[0].keys[0], c.key);
  }
  auto brk = parse_ok("key Ctrl-Break");
  EXPECT_EQ(brk[0].kind, ScriptEvent::Kind::ctrl_break);
}

TEST(Script, OtherCommandsCommentsAndLineNumbers) {
  auto events = parse_ok("# a comment\n\nmouse move 10 20\nmouse click right\nwait 500\nsnap dialog\r\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, ScriptEvent::Kind::mouse_move);
  EXPECT_EQ(events[0].x, 10);
  EXPECT_EQ(events[0].y, 20);
  EXPECT_EQ(events[0].line, 3);
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::mouse_click);
  EXPECT_EQ(events[1].button, MouseButton::right);
  EXPECT_EQ(events[2].ms, 500u);
  EXPECT_EQ(events[3].name, "dialog");
}

TEST(Script, BadLinesAreReportedWithTheirNumber) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view line;
    const char* why;  // a part of the message
  };
  const Case cases[] = {
      {"press x", "unknown command \"press\""},
      {"key Shift", "unknown key"},
      {"type \\q", "backslash before \"q\""},
      {"wait soon", "wait takes"},
      {"mouse move 1", "mouse move takes"},
      {"mouse click middle", "mouse takes"},
      {"snap ../x", "snap takes"},
      {"type \\", "backslash at the end"},
      // Bytes that are no text are refused wherever they stand, not typed
      // as key 0000h or cut off at the NUL.
      {"type \xff", "not UTF-8 at byte 6 (\\xff)"},
      {"type \xc3", "not UTF-8 at byte 6 (\\xc3)"},
      {"type a\xc0\x80", "not UTF-8 at byte 7 (\\xc0)"},
      {"type \xed\xa0\x80", "not UTF-8"},  // a surrogate
      {"# f\xfcr", "not UTF-8 at byte 4"},
      {"snap a\0b"sv, "a NUL byte at byte 7"},
      // Control bytes of the line are spelled out in the message.
      {"key \x1b[31m", "unknown key \"\\x1b[31m\""},
      {"\x1b]0;x\x07", "unknown command \"\\x1b]0;x\\x07\""},
      {"type \\\x1b", "backslash before \"\\x1b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    EXPECT_FALSE(parse_script("wait 1\n" + std::string(c.line) + "\nwait 2\n", error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
  }
}

TEST(Script, TypedBytesBecomeKeys) {
  std::string carry, dropped;
  auto keys = keys_from_typed_bytes("a\r\nb\nc\r", carry, dropped);
  const std::vector<uint16_t> expected = {0x1E61, 0x1C0D, 0x3062, 0x1C0D, 0x2E63};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(carry, "\r");  // CR LF may be split across reads
  keys = keys_from_typed_bytes("\n\xC3", carry, dropped);
  EXPECT_EQ(keys, std::vector<uint16_t>{0x1C0D});
  keys = keys_from_typed_bytes("\xA4\x1b", carry, dropped);  // ä, then Esc
  const std::vector<uint16_t> rest = {0x0084, 0x011B};
  EXPECT_EQ(keys, rest);
  EXPECT_EQ(dropped, "");
  // A byte that is not UTF-8 and a character outside code page 437 (the euro
  // sign) are left out and handed back; the keys around them stay.
  keys = keys_from_typed_bytes("x\xFFy\xE2\x82\xACz", carry, dropped);
  const std::vector<uint16_t> around = {0x2D78, 0x1579, 0x2C7A};
  EXPECT_EQ(keys, around);
  EXPECT_EQ(dropped, "\xFF\xE2\x82\xAC");
}

}  // namespace
}  // namespace dospc
