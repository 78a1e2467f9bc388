// The host modules as the programs meet them: not loaded where no window or
// picture is shown, a clear error where a window was asked for and its
// module is missing or broken, and half blocks (with the reason told after
// the end) where the picture module is missing.
#include "host/host_module.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

namespace fs = std::filesystem;

// A copy of a built program in dir/bin, so that it looks for its modules in
// dir/lib/dospc (which the test fills or leaves empty). Returns its path.
std::string copy_program(const std::string& dir, const std::string& name) {
  fs::create_directories(dir + "/bin");
  fs::create_directories(dir + "/lib/dospc");
  fs::copy_file(testing::program_path(name), dir + "/bin/" + name);
  return dir + "/bin/" + name;
}

// Runs command through the shell; returns its exit code.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostModules, HeadlessRunLoadsNeitherLibrary) {
  testing::RunOptions options;
  options.stdin_text = "\n\n";
  options.env["LD_DEBUG"] = "files";  // the dynamic loader names every object it opens
  testing::ProgramRun run = testing::run_program("blinkdemo", options);
  ASSERT_EQ(0, run.exit_code) << run.err;
  ASSERT_NE(std::string::npos, run.err.find("file=libc.so")) << "LD_DEBUG gave no list";
  for (const char* library : {"libSDL2", "libchafa", "dospc_window", "dospc_picture"})
    EXPECT_EQ(std::string::npos, run.err.find(library)) << library;
}

TEST(HostModules, WindowWithoutAUsableModuleIsAClearError) {
  struct Case {
    const char* what;
    const char* module_source;  // copied as lib/dospc/dospc_window.so; null: none, "text": not a library
    const char* says;
  };
  const Case cases[] = {
      {"missing", nullptr, "cannot open shared object file"},
      {"not a library", "text", "invalid ELF header"},
      {"another module", DOSPC_LIB_DIR "/dospc_picture.so", "not a module of this program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = testing::make_scratch_dir();
    const std::string program = copy_program(dir, "blinkdemo");
    const std::string module = dir + "/lib/dospc/dospc_window.so";
    if (c.module_source && std::string(c.module_source) == "text")
      std::ofstream(module) << std::string(256, '#');
    else if (c.module_source)
      fs::copy_file(c.module_source, module);
    // Started from another folder: the module is found beside the program,
    // never in the current folder.
    const int code = shell("cd / && DOSPC_DISPLAY=window '" + program + "' </dev/null >'" + dir +
                           "/out.txt' 2>'" + dir + "/err.txt'");
    EXPECT_EQ(2, code);
    const std::string err = testing::read_file(dir + "/err.txt");
    EXPECT_EQ(
        0u, err.find("dospc: DOSPC_DISPLAY=window: the window support cannot be loaded (" + module))
        << err;
    EXPECT_NE(std::string::npos, err.find(c.says)) << err;
    EXPECT_NE(std::string::npos, err.find("); use DOSPC_DISPLAY=terminal or headless\n")) << err;
  }
}

// Runs spheretrace on a pseudo terminal of 80 x 25 without a display: the
// sample scene, its sketch, and a key to end. Returns all it wrote (its
// standard error included), or what came until the time ran out.
std::string sketch_in_terminal(const std::string& program) {
  const std::string answers = "-1.8 5 1.1\r1.1\r-6 2 8\r0.8 -1.5 2.2\r-1.2 6 -1.7\r30 23.5\r1.5\r";
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int fd = -1;
  pid_t pid = ::forkpty(&fd, nullptr, nullptr, &size);
  if (pid == 0) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DOSPC_DISPLAY"})
      ::unsetenv(name);
    ::setenv("TERM", "xterm-256color", 1);
    ::execl(program.c_str(), "spheretrace", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string out;
  if (pid < 0) return out;
  bool typed = false;
  auto ended = [&] {  // reads what came; true when the program ended and closed the terminal
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
    if (!typed && out.find("Mittelpunkt") != std::string::npos) {
      typed = true;
      std::string keys = answers + "sx";
      EXPECT_EQ(static_cast<ssize_t>(keys.size()), ::write(fd, keys.data(), keys.size()));
    }
    return false;
  };
  testing::wait_until(ended, std::chrono::seconds(60));
  ::kill(pid, SIGKILL);  // only if it is still running after the time
  ::waitpid(pid, nullptr, 0);
  ::close(fd);
  return out;
}

TEST(HostModules, PictureWithoutItsModuleIsDrawnWithHalfBlocksAndToldAfterTheEnd) {
  const std::string dir = testing::make_scratch_dir();
  const std::string out = sketch_in_terminal(copy_program(dir, "spheretrace"));
  const std::string notice =
      "dospc: the picture was drawn with half blocks: the terminal picture support cannot be "
      "loaded (" +
      dir + "/lib/dospc/dospc_picture.so";
  const std::size_t told = out.find(notice);
  ASSERT_NE(std::string::npos, told) << out;
  EXPECT_NE(std::string::npos, out.find("\xe2\x96\x80")) << "no half block drawn";
  const std::size_t given_back = out.rfind("\x1b[?1049l");  // the terminal's own screen back
  ASSERT_NE(std::string::npos, given_back);
  EXPECT_GT(told, given_back);
}

TEST(HostModules, PictureModuleBesideTheProgramIsUsedQuietly) {
  const std::string out = sketch_in_terminal(testing::program_path("spheretrace"));
  ASSERT_NE(std::string::npos, out.find("\x1b[?1049l")) << out;  // it ran to its end
  EXPECT_EQ(std::string::npos, out.find("dospc:")) << out;
}

}  // namespace
}  // namespace dospc
