// Runs a built program under the headless host, as a user's batch run or a
// test does: its own scratch folder, an input script, platform settings,
// snapshots and a trace, and gives back what it left.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dospc::testing {

struct ProgramRun {
  int exit_code = -1;
  std::string out;     // standard output
  std::string err;     // standard error
  std::string dir;     // the scratch folder the program ran in
  std::string snap;    // dir + "/snap"

  // A snapshot file's contents ("final.txt", ...), empty if missing.
  std::string file(const std::string& name) const;
  // The lines of the text snapshot NAME.txt.
  std::vector<std::string> screen(const std::string& name = "final") const;
  // The trace, one JSON line a string.
  std::vector<std::string> trace() const;
};

struct RunOptions {
  std::string script;                         // written to input.txt; empty: no script
  std::map<std::string, std::string> env;     // further settings
  std::string stdin_text;                     // typed when there is no script
  std::string dir;                            // scratch folder; empty: a new one
  int stdout_fd = -1;                         // standard output; -1: stdout.txt
  int stdin_fd = -1;                          // standard input; -1: stdin_text
  unsigned timeout_seconds = 120;             // a run still going then is killed (SIGALRM)
  // Called while the program runs, with its process id and folder, e.g. to
  // send it a signal.
  std::function<void(int pid, const std::string& dir)> while_running;
};

// The path of a program or tool by name: in the folder named by the
// environment variable DOSPC_TEST_BIN_DIR when it is set (the test of the
// installed layout runs the program tests against an installation), else
// in the build's bin folder.
std::string program_path(const std::string& name);

// Runs the program (a name for program_path) headless with a snapshot
// folder and a trace; waits at most options.timeout_seconds.
ProgramRun run_program(const std::string& name, const RunOptions& options);

// Runs main_block as a program of its own, through the platform's
// run_program in a child process of the test, set up as run_program does
// for a built program: for the program's end as the platform gives it.
ProgramRun run_main_block(void (*main_block)(), const RunOptions& options);

// A fresh scratch folder of its own under the system's temporary folder,
// removed with everything in it when the test process ends.
std::string make_scratch_dir();
std::string read_file(const std::string& path);

}  // namespace dospc::testing

namespace dospc::testing {

// Small readers for the flat JSON the platform writes (snapshots, trace).
// The number after "key": in json, or fallback when missing.
long long json_number(const std::string& json, const std::string& key, long long fallback = -1);
// The string items of the array after "key": in json.
std::vector<std::string> json_strings(const std::string& json, const std::string& key);
// The object text after "key": in json ("{...}"), empty when missing.
std::string json_object(const std::string& json, const std::string& key);
// The attribute of a text cell (1-based col, row) from a snapshot's JSON.
int snapshot_attribute(const std::string& json, int col, int row);

}  // namespace dospc::testing
