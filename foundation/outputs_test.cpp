// The outputs of a run (trace, snapshot files, standard output, printer)
// when their target cannot take the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "testsupport/run_program.h"

namespace dospc {
namespace {

using testing::ProgramRun;
using testing::RunOptions;

int count_lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Each target pointed at a full disk (or a closed pipe) is told once, naming
// it; the program ends with its own exit code (spheretrace's run-time error
// 106 for a number it cannot read, prndemo's 0) and every other output is
// whole.
TEST(Outputs, EachTargetThatFailsIsToldOnceAndTheExitCodeStays) {
  struct Case {
    const char* target;
    std::function<void(RunOptions&)> point;
    const char* told;  // a part of the one message
  };
  auto snapshot_file = [](const char* name) {
    return [name](RunOptions& o) {
      std::filesystem::create_directory(o.dir + "/snap");
      std::filesystem::create_symlink("/dev/full", o.dir + "/snap/" + name);
    };
  };
  const Case cases[] = {
      {"trace", [](RunOptions& o) { o.env["DOSPC_TRACE"] = "/dev/full"; },
       "the trace DOSPC_TRACE=/dev/full could not be written: No space left on device"},
      {"final.txt", snapshot_file("final.txt"), "cannot write the snapshot file"},
      {"final.json", snapshot_file("final.json"), "cannot write the snapshot file"},
      {"final.png", snapshot_file("final.png"), "cannot write the snapshot file"},
      {"standard output", [](RunOptions& o) { o.stdout_fd = ::open("/dev/full", O_WRONLY); },
       "standard output could not take the last screen: No space left on device"},
      {"a closed pipe",
       [](RunOptions& o) {
         int fds[2];
         ASSERT_EQ(::pipe(fds), 0);
         ::close(fds[0]);
         o.stdout_fd = fds[1];
       },
       "standard output could not take the last screen: Broken pipe"},
      {"printer", [](RunOptions& o) { o.env["DOSPC_PRINTER"] = "/dev/full"; },
       "the printer DOSPC_PRINTER=/dev/full could not take the bytes: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string target = c.target;
    const bool printer = target == "printer";
    RunOptions options;
    options.dir = testing::make_scratch_dir();
    options.stdin_text = "abc\r";
    c.point(options);
    ProgramRun run = testing::run_program(printer ? "prndemo" : "spheretrace", options);
    if (options.stdout_fd >= 0) ::close(options.stdout_fd);

    EXPECT_EQ(run.exit_code, printer ? 0 : 106);
    EXPECT_EQ(count_lines(run.err), 1) << run.err;  // also: no sanitizer report
    EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    if (target.starts_with("final.")) {
      std::string named = run.snap + "/" + target + " (No space left on device)";
      EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    }
    if (target != "trace") {
      std::vector<std::string> trace = run.trace();
      ASSERT_FALSE(trace.empty());
      EXPECT_NE(trace.back().find(printer ? "\"code\":0" : "\"code\":106"), std::string::npos);
    }
    if (target != "final.txt") {
      EXPECT_NE(run.file("final.txt").find(printer ? "Wiedersehen" : "Runtime error 106"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dospc
