// Start-up with a file setting that cannot be used: the program does not
// start, and the message names the setting and the system's reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "foundation/console.h"
#include "foundation/platform.h"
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

void show_the_bios_video_mode() {
  std::string at_start = std::to_string(machine().bios_video_mode);
  con_text_mode(3);
  con_write(at_start + " " + std::to_string(machine().bios_video_mode));
}

// The BIOS video mode byte (0040h:0049h) starts at the adapter's text mode,
// which a monochrome adapter's BIOS sets for every text mode asked for.
TEST(Startup, BiosVideoModeIsTheAdaptersTextMode) {
  struct Case {
    const char* adapter;
    const char* modes;  // at start, after text mode 3
    const char* json;
  };
  const Case cases[] = {
      {"vga", "3 3", "\"mode\":3,"},      {"cga", "3 3", "\"mode\":3,"},
      {"ega", "3 3", "\"mode\":3,"},      {"mda", "7 7", "\"mode\":7,"},
      {"herc", "7 7", "\"mode\":7,"},     {"egamono", "7 7", "\"mode\":7,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    ProgramRun r = run_main_block(show_the_bios_video_mode, {.env = {{"DOSPC_ADAPTER", c.adapter}}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.screen()[0], c.modes);
    EXPECT_NE(r.file("final.json").find(c.json), std::string::npos) << r.file("final.json");
  }
}

}  // namespace
}  // namespace dospc::testing
