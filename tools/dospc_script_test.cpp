// The ./dospc script's own answers: usage, and what it refuses. None of
// these cases installs or builds anything.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/run_program.h"

namespace dospc::testing {
namespace {

struct ScriptRun {
  int exit_code = -1;
  std::string out, err;
};

// Runs the script from a fresh scratch folder with stdin from /dev/null, so it cannot wait on
// input, and reads back what it wrote to out.txt and err.txt; the exit code is -1 when the shell
// did not exit normally.
ScriptRun run_dospc(const std::string& args) {
  const std::string dir = make_scratch_dir();
  // args is pasted unquoted so the shell splits it into words: "deps nosuch" gives two arguments
  // and "" gives none.
  const std::string command = "cd '" + dir + "' && '" DOSPC_SOURCE_DIR "/dospc' " + args +
                              " </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir + "/out.txt"),
          read_file(dir + "/err.txt")};
}

TEST(DospcScript, HelpIsUsageWithExitCodeZero) {
  for (const char* args : {"help", "-h", "--help"}) {
    SCOPED_TRACE(args);
    ScriptRun r = run_dospc(args);
    EXPECT_EQ(0, r.exit_code) << r.err;
    // Position 0: the usage text must start the output, with nothing before it.
    EXPECT_EQ(0u, r.out.find("Usage: ./dospc COMMAND")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("run [PROGRAM [ARGS]]"));
    EXPECT_NE(std::string::npos, r.out.find("test "));
  }
}

TEST(DospcScript, BadCommandsExitWithTwo) {
  for (const char* args : {"", "nosuch", "deps nosuch", "run nosuch", "package one two"}) {
    SCOPED_TRACE(args);
    ScriptRun r = run_dospc(args);
    EXPECT_EQ(2, r.exit_code) << r.err;
    // A refusal writes only to standard error.
    EXPECT_EQ("", r.out);
    EXPECT_NE("", r.err);
  }
}

TEST(DospcScript, UnknownProgramListsOnlyThePrograms) {
  ScriptRun r = run_dospc("run nosuch");
  const std::string line = "dospc: no program 'nosuch'; the programs are: ";
  // ASSERT, not EXPECT: if err were shorter than line, the substr below would throw.
  ASSERT_EQ(0u, r.err.find(line)) << r.err;
  std::string listed = r.err.substr(line.size());
  for (const char* program : {"spheretrace", "prndemo", "landup", "blinkdemo"})
    EXPECT_NE(std::string::npos, listed.find(program)) << program;
  // These are substring checks, so a listed program whose name merely contains "test" or "bench"
  // also fails them.
  for (const char* other : {"prnview", "bench", "test", "prngraph"})
    EXPECT_EQ(std::string::npos, listed.find(other)) << other;
}

}  // namespace
}  // namespace dospc::testing
