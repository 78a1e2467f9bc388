/*
 * Table test of host_file_name: an ASCII name unchanged, one byte above 7Fh turned into two UTF-8
 * bytes, a backslash turned into a slash, and the empty name.
 */
#include "foundation/dos_file.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

TEST(HostFileName, Cp437ToUtf8AndBackslashToSlash) {
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {{"MAUS.INC", "MAUS.INC"},
                        {"B\x84r.inc", "B\xC3\xA4r.inc"},  // CP437 84h is "ä"
                        {"SUB\\X.inc", "SUB/X.inc"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(host_file_name(c.dos), c.host) << c.dos;
}

}  // namespace
}  // namespace dospc
