#include "host/cp437.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

TEST(Cp437, KnownCharacters) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x00, U' '},    {0x01, U'\u263A'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x81, U'\u00FC'},
      {0x84, U'\u00E4'}, {0x8E, U'\u00C4'}, {0x94, U'\u00F6'}, {0x99, U'\u00D6'}, {0x9A, U'\u00DC'},
      {0xE1, U'\u00DF'}, {0xB3, U'\u2502'}, {0xDB, U'\u2588'}, {0xFF, U'\u00A0'}};
  for (auto [byte, unicode] : cases) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(cp437_to_unicode(byte), unicode);
  }
}

TEST(Cp437, EveryHighByteRoundTrips) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    auto back = unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC'));  // the euro sign is not in the code page
}

TEST(Cp437, Utf8EncodeAndDecode) {
  for (char32_t c : {U'A', U'\u00FC', U'\u2588', U'\U0001F600'}) {
    std::string s;
    append_utf8(s, c);
    auto [decoded, len] = decode_utf8(s);
    EXPECT_EQ(decoded, c);
    EXPECT_EQ(len, s.size());
  }
  EXPECT_EQ(decode_utf8("\xE2\x96").second, 0u);  // incomplete: wait for more
  EXPECT_EQ(decode_utf8("\xF0\x9F\x98").second, 0u);
}

// Every byte that cannot start or continue a well-formed character is one
// U+FFFD, also when the text ends right after it.
TEST(Cp437, MalformedUtf8IsOneReplacementByte) {
  const char* cases[] = {"\xFF" "a",       "\x80",           "\xC3" "a",  "\xC0\x80",
                         "\xC1\xBF",       "\xE0\x80\x80",   "\xED\xA0\x80", "\xF0\x80\x80\x80",
                         "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xE2\x96" "a", "\xE0\x9F"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    auto [decoded, len] = decode_utf8(text);
    EXPECT_EQ(decoded, 0xFFFDu);
    EXPECT_EQ(len, 1u);
  }
}

}  // namespace
}  // namespace dospc
