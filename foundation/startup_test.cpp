// Start-up with a file setting that cannot be used: the program does not
// start, and the message names the setting and the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "testsupport/run_program.h"

namespace dospc::testing {
namespace {

TEST(Startup, UnusableFileSettingSaysWhy) {
  const std::string dir = make_scratch_dir();
  std::ofstream(dir + "/file") << "x";
  struct Case {
    const char* name;
    std::string value;
    int err;
  };
  const Case cases[] = {
      {"DOSPC_INPUT", dir + "/missing.txt", ENOENT},
      {"DOSPC_TRACE", dir + "/missing/trace.jsonl", ENOENT},
      {"DOSPC_TRACE", dir, EISDIR},
      {"DOSPC_SNAPSHOT", dir + "/file", ENOTDIR},
  };
  for (const Case& c : cases) {
    const std::string setting = std::string(c.name) + "=" + c.value;
    SCOPED_TRACE(setting);
    ProgramRun run = run_program("landup", {.env = {{c.name, c.value}}, .stdin_text = "\r\r\r"});
    EXPECT_EQ(2, run.exit_code);
    EXPECT_NE(std::string::npos, run.err.find(setting)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(std::strerror(c.err))) << run.err;
    EXPECT_EQ("", run.out);  // the program never started
  }
}

// A run refused for its script leaves the trace of an earlier run as it was.
TEST(Startup, RefusedRunKeepsTheOldTrace) {
  const std::string dir = make_scratch_dir();
  std::ofstream(dir + "/trace.jsonl") << "earlier\n";
  std::ofstream(dir + "/bad.txt") << "press nosuchkey\n";
  ProgramRun run = run_program(
      "landup", {.env = {{"DOSPC_TRACE", dir + "/trace.jsonl"}, {"DOSPC_INPUT", dir + "/bad.txt"}}});
  EXPECT_EQ(2, run.exit_code) << run.err;
  EXPECT_EQ("earlier\n", read_file(dir + "/trace.jsonl"));
}

}  // namespace
}  // namespace dospc::testing
