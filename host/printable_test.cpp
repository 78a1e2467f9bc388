#include "host/printable.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

TEST(Printable, ControlAndMalformedBytesAreSpelledOut) {
  struct Case {
    std::string_view bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"snap1", "snap1"},
      {"f\xC3\xBCr", "f\xC3\xBCr"},     // ü stays
      {"\x1b[31mred", "\\x1b[31mred"},  // an escape sequence
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"tab\tdel\x7f", "tab\\x09del\\x7f"},
      {"\xC2\x9B" "2J", "\\xc2\\x9b2J"},    // U+009B, the 8-bit CSI
      {"\xFF\xC0\x80", "\\xff\\xc0\\x80"},  // not UTF-8, overlong
      {"end\xE2\x96", "end\\xe2\\x96"},     // cut off
      {"a\\x1b", "a\\\\x1b"},               // a backslash typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(printable(c.bytes), c.shown);
  }
}

}  // namespace
}  // namespace dospc
