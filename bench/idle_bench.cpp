// How much of a processor an editor left alone takes: cursoredit, which
// only reads the mouse, started in a terminal (tmux) and in a window (Xvfb),
// then watched for a few seconds while nobody touches it. The figure is the
// program's processor time over that time, in per cent of one core.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testsupport/desktop.h"

namespace {

using namespace std::chrono_literals;
using dospc::testing::TmuxSession;
using dospc::testing::XvfbServer;

constexpr auto kSettle = 2s;   // start-up and the first picture
constexpr auto kWatch = 5s;

// Processor time of process pid so far (user and system), in clock ticks.
long long cpu_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t after_name = stat.rfind(')');
  if (after_name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(after_name + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stoll(f);
    if (i == 15) {
      stime = std::stoll(f);
      break;
    }
  }
  return utime + stime;
}

// Watches pid after it has settled; sets the counter, or an error.
void watch(benchmark::State& state, pid_t pid) {
  std::this_thread::sleep_for(kSettle);
  long long before = cpu_ticks(pid);
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kWatch);
  long long after = cpu_ticks(pid);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (before < 0 || after < 0) {
    state.SkipWithError("cursoredit did not stay up");
    return;
  }
  state.counters["cpu_percent"] =
      100.0 * static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
}

void BM_IdleCursoreditInTerminal(benchmark::State& state) {
  if (!TmuxSession::available()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  for (auto _ : state) {
    TmuxSession tmux(100, 31,
                     "exec env -u DISPLAY -u WAYLAND_DISPLAY -u DOSPC_INPUT DOSPC_DISPLAY=terminal '" DOSPC_BIN_DIR
                     "/cursoredit'");
    std::this_thread::sleep_for(200ms);
    pid_t pid = static_cast<pid_t>(std::atol(tmux.format("#{pane_pid}").c_str()));
    watch(state, pid);
  }
}
BENCHMARK(BM_IdleCursoreditInTerminal)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleCursoreditInWindow(benchmark::State& state) {
  if (!XvfbServer::available()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  for (auto _ : state) {
    XvfbServer x;
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("DISPLAY", x.display().c_str(), 1);
      ::setenv("DOSPC_DISPLAY", "window", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::unsetenv("DOSPC_INPUT");
      ::unsetenv("SDL_VIDEODRIVER");
      std::freopen("/dev/null", "r", stdin);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execl(DOSPC_BIN_DIR "/cursoredit", "cursoredit", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    watch(state, pid);
    // A program that ended early is a zombie whose figures still read as a
    // quiet one's.
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != 0) {
      state.SkipWithError("cursoredit ended before the measurement was over");
      break;
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_IdleCursoreditInWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
