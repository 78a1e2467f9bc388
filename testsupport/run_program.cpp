#include "testsupport/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/runtime.h"
#include "foundation/settings.h"

#ifndef DOSPC_BIN_DIR
#define DOSPC_BIN_DIR "."
#endif

namespace dospc::testing {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

// The scratch folders this test process made; removed when it ends, so a
// run of the suite leaves nothing behind. Each test runs in a process of
// its own, and every folder has a unique name, so tests run in parallel
// never share one.
class ScratchRegistry {
 public:
  ~ScratchRegistry() {
    for (const std::string& dir : dirs_) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  void add(const std::string& dir) { dirs_.push_back(dir); }

 private:
  std::vector<std::string> dirs_;
};

ScratchRegistry& scratch_registry() {
  static ScratchRegistry registry;
  return registry;
}

}  // namespace

std::string make_scratch_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "dospc-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
  scratch_registry().add(tmpl);
  return tmpl;
}

std::string ProgramRun::file(const std::string& name) const { return read_file(snap + "/" + name); }

static std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> ProgramRun::screen(const std::string& name) const {
  return split_lines(file(name + ".txt"));
}

std::vector<std::string> ProgramRun::trace() const { return split_lines(read_file(dir + "/trace.jsonl")); }

std::string program_path(const std::string& name) {
  const char* dir = std::getenv("DOSPC_TEST_BIN_DIR");
  return std::string(dir && *dir ? dir : DOSPC_BIN_DIR) + "/" + name;
}

namespace {

// Runs in_child in a child process set up as a run of a program: in its
// folder, with the settings, standard input, output and error, and the
// alarm; in_child ends the process. Gives back what the run left.
ProgramRun run_in_child(const RunOptions& options, const std::function<void()>& in_child) {
  ProgramRun run;
  run.dir = options.dir.empty() ? make_scratch_dir() : options.dir;
  run.snap = run.dir + "/snap";
  std::string in_path = run.dir + "/stdin.txt";
  std::ofstream(in_path, std::ios::binary) << options.stdin_text;
  std::map<std::string, std::string> env = {
      {"DOSPC_DISPLAY", "headless"}, {"DOSPC_SNAPSHOT", run.snap},
      {"DOSPC_TRACE", run.dir + "/trace.jsonl"}, {"DOSPC_DISKS", "1"}};
  if (!options.script.empty()) {
    std::ofstream(run.dir + "/input.txt", std::ios::binary) << options.script;
    env["DOSPC_INPUT"] = run.dir + "/input.txt";
  }
  for (const auto& [k, v] : options.env) env[k] = v;

  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(run.dir.c_str()) != 0) ::_exit(127);
    for (const char* var : kSettingNames) ::unsetenv(var);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    int in = options.stdin_fd >= 0 ? options.stdin_fd : ::open(in_path.c_str(), O_RDONLY);
    int out = options.stdout_fd >= 0
                  ? options.stdout_fd
                  : ::open((run.dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open((run.dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::alarm(options.timeout_seconds);  // a hung program fails its test, not the whole run
    in_child();
    ::_exit(127);
  }
  if (options.while_running) options.while_running(pid, run.dir);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(run.dir + "/stdout.txt");
  run.err = read_file(run.dir + "/stderr.txt");
  return run;
}

}  // namespace

ProgramRun run_program(const std::string& name, const RunOptions& options) {
  const std::string exe = program_path(name);
  return run_in_child(options, [&] {
    ::execl(exe.c_str(), name.c_str(), static_cast<char*>(nullptr));
  });
}

ProgramRun run_main_block(void (*main_block)(), const RunOptions& options) {
  // _exit: the test process's own exit handlers (its scratch folders'
  // removal among them) are not the program's.
  return run_in_child(options, [main_block] { ::_exit(dospc::run_program(main_block)); });
}

}  // namespace dospc::testing

namespace dospc::testing {

long long json_number(const std::string& json, const std::string& key, long long fallback) {
  std::string pattern = "\"" + key + "\":";
  std::size_t at = json.find(pattern);
  if (at == std::string::npos) return fallback;
  return std::strtoll(json.c_str() + at + pattern.size(), nullptr, 10);
}

std::vector<std::string> json_strings(const std::string& json, const std::string& key) {
  std::vector<std::string> items;
  std::size_t at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return items;
  std::size_t pos = json.find('[', at) + 1;
  while (pos < json.size() && json[pos] != ']') {
    std::size_t open = json.find('"', pos);
    std::size_t close = json.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) break;
    items.push_back(json.substr(open + 1, close - open - 1));
    pos = close + 1;
    if (pos < json.size() && json[pos] == ',') ++pos;
  }
  return items;
}

std::string json_object(const std::string& json, const std::string& key) {
  std::size_t at = json.find("\"" + key + "\":{");
  if (at == std::string::npos) return {};
  std::size_t open = json.find('{', at);
  std::size_t close = json.find('}', open);
  return json.substr(open, close - open + 1);
}

int snapshot_attribute(const std::string& json, int col, int row) {
  std::vector<std::string> rows = json_strings(json, "rows");
  if (row < 1 || row > static_cast<int>(rows.size())) return -1;
  return static_cast<int>(std::stoi(rows[row - 1].substr((col - 1) * 2, 2), nullptr, 16));
}

}  // namespace dospc::testing
