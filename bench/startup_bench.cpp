// What starting a program costs a person: the time from starting the
// process to its first prompt on the screen of a terminal (a pseudo
// terminal of 80 x 25, as a terminal emulator gives it), and the wall and
// processor time of a whole headless run. The programs are the built ones
// beside this benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 5000;

std::string program_path(const char* name) { return std::string(DOSPC_BIN_DIR "/") + name; }

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// How a child ended and the processor time (user + system, in ms) it used.
struct Reaped {
  double cpu_ms = 0;
  int status = 0;
  bool exited_with(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Waits for the child.
Reaped reap(pid_t pid) {
  Reaped r;
  rusage usage{};
  while (::wait4(pid, &r.status, 0, &usage) < 0 && errno == EINTR) {
  }
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  r.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  return r;
}

// Reads the terminal's output until text appears (one word: the host may
// skip blanks with cursor moves). Returns false on timeout or when the
// program ended first.
bool read_until(int fd, const std::string& text) {
  std::string seen;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

// Starts the program on a new pseudo terminal and times it until prompt is
// on the screen; then ends it with SIGTERM, as closing the terminal would.
void terminal_first_prompt(benchmark::State& state, const char* name, const std::string& prompt) {
  const std::string path = program_path(name);
  double cpu_ms = 0;
  for (auto _ : state) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    int fd = -1;
    const auto start = Clock::now();
    pid_t pid = ::forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("DOSPC_DISPLAY", "auto", 1);
      ::execl(path.c_str(), name, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid < 0) {
      state.SkipWithError("forkpty failed");
      break;
    }
    const bool shown = read_until(fd, prompt);
    state.SetIterationTime(seconds_since(start));
    ::kill(pid, SIGTERM);
    const Reaped ended = reap(pid);
    cpu_ms += ended.cpu_ms;
    ::close(fd);
    if (!shown) {
      state.SkipWithError("the prompt did not appear");
      break;
    }
    if (!ended.exited_with(128 + SIGTERM)) {
      state.SkipWithError("the program did not end as told by SIGTERM");
      break;
    }
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
}

// Runs the program headless to its end, its keys typed from a pipe, in
// folder (its files land there) when one is given.
void headless_run(benchmark::State& state, const char* name, const std::string& keys,
                  const std::string& folder = "") {
  const std::string path = program_path(name);
  double cpu_ms = 0;
  for (auto _ : state) {
    int in[2];
    if (::pipe(in) != 0) {
      state.SkipWithError("pipe failed");
      break;
    }
    const auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::close(in[1]);
      ::setenv("DOSPC_DISPLAY", "headless", 1);
      if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execl(path.c_str(), name, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ssize_t written = ::write(in[1], keys.data(), keys.size());
    ::close(in[1]);
    const Reaped ended = reap(pid);
    cpu_ms += ended.cpu_ms;
    state.SetIterationTime(seconds_since(start));
    if (written != static_cast<ssize_t>(keys.size())) {
      state.SkipWithError("cannot type the keys");
      break;
    }
    if (!ended.exited_with(0)) {
      state.SkipWithError("the program did not end with exit code 0");
      break;
    }
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
}

void BM_TerminalFirstPrompt_blinkdemo(benchmark::State& state) {
  terminal_first_prompt(state, "blinkdemo", "weiter!");
}
void BM_TerminalFirstPrompt_spheretrace(benchmark::State& state) {
  terminal_first_prompt(state, "spheretrace", "Mittelpunkt");
}
void BM_HeadlessRun_blinkdemo(benchmark::State& state) { headless_run(state, "blinkdemo", "\n\n"); }

// spheretrace from its dialog to its end: the sample scene's answers, then
// the drawing or the sketch and a key.
std::string sample_answers() {
  std::ifstream in(DOSPC_SOURCE_DIR "/spheretrace/scenes/sample.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.substr(0, all.rfind('\n') + 1);
}
void BM_HeadlessRun_spheretrace_drawing(benchmark::State& state) {
  headless_run(state, "spheretrace", sample_answers() + "Zx");
}
void BM_HeadlessRun_spheretrace_sketch(benchmark::State& state) {
  headless_run(state, "spheretrace", sample_answers() + "Sx");
}

// prndemo's two print-outs go to /dev/null, its picture file into a folder
// of its own.
void BM_HeadlessRun_prndemo(benchmark::State& state) {
  char folder[] = "/tmp/dospc-startup-bench-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("cannot make a folder");
    return;
  }
  ::setenv("DOSPC_PRINTER", "/dev/null", 1);
  headless_run(state, "prndemo", "", folder);
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_TerminalFirstPrompt_blinkdemo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalFirstPrompt_spheretrace)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRun_blinkdemo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRun_spheretrace_drawing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRun_spheretrace_sketch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessRun_prndemo)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
