// dospc(7) describes every platform setting the programs read.
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

TEST(ManPage, PlatformPageNamesEverySetting) {
  const std::string page = testing::read_file(DOSPC_SOURCE_DIR "/dist/man/dospc.7.in");
  const std::size_t environment = page.find("\n.SH ENVIRONMENT\n");
  // When ENVIRONMENT is the last section, this finds npos and the substr below takes the rest of
  // the page.
  const std::size_t end = page.find("\n.SH ", environment + 1);
  ASSERT_NE(std::string::npos, environment);
  const std::string section = page.substr(environment, end - environment);
  // Each setting must appear as its own tagged paragraph, a ".TP" line, then ".B" and the name
  // alone on a line, so a name that only prefixes a longer one does not match.
  for (const char* name : kSettingNames)
    EXPECT_NE(std::string::npos, section.find(std::string("\n.TP\n.B ") + name + "\n")) << name;
}

}  // namespace
}  // namespace dospc
