// The window as a person sees it: a real program in a window on an X
// server of the test's own (Xvfb), photographed from the server with xwd.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/text_render.h"
#include "testsupport/desktop.h"
#include "testsupport/picture.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

using testing::Picture;

// Starts a child running argv with extra environment; its output goes to log.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, 0);
  ::dup2(out, 1);
  ::dup2(out, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// Whether screenshot row y shows row sy of the 720-pixel-wide text picture
// between x 0 and x_end.
bool same_row(const Picture& shot, int y, const Picture& text, int sy, int x_end) {
  for (int x = 0; x < x_end; ++x)
    if (shot.at(x, y) != text.at(x, sy)) return false;
  return true;
}

// The rows of text lines first..last (1-based, 16 scan lines each) in the
// screenshot: each must be one of the text picture's rows that the
// stretch of 400 to 540 lines can have brought there. Returns the first
// row that is not, or -1.
int first_wrong_row(const Picture& shot, const Picture& text, int first, int last, int x_end) {
  for (int y = 0; y < shot.height; ++y) {
    int lo = y * 400 / 540, hi = ((y + 1) * 400 - 1) / 540;
    if (lo < (first - 1) * 16 + 1 || hi > last * 16 - 2) continue;  // away from the rows' edges
    bool ok = false;
    for (int sy = lo; sy <= hi && !ok; ++sy) ok = same_row(shot, y, text, sy, x_end);
    if (!ok) return y;
  }
  return -1;
}

// blinkdemo's first screen on a VGA in a window at magnification 1: the
// window is 720 x 540, and its text is the 720 x 400 picture of 9 x 16
// cells (the one the headless host draws), stretched to 4:3 with whole
// pixels: every pixel a PC colour, nothing blended.
TEST(WindowScreenshot, VgaTextIs720x400In9x16CellsStretchedSharply) {
  for (const char* tool : {"Xvfb", "xwd"})
    if (!testing::have_tool(tool)) GTEST_SKIP() << tool << " is not installed";
  std::string dir = testing::make_scratch_dir();
  testing::ProgramRun headless = testing::run_program(
      "blinkdemo", {.script = "snap first\ntype \\r\\r\n", .env = {{"DOSPC_TEXT_PNG", "yes"}}});
  Picture text = testing::read_picture(headless.snap + "/first.png");
  ASSERT_EQ(720, text.width);
  ASSERT_EQ(400, text.height);

  testing::XvfbServer x("720x540x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  std::vector<std::string> env = {"DISPLAY=" + x.display(), "DOSPC_DISPLAY=window", "DOSPC_SCALE=1",
                                  "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"};
#ifdef __SANITIZE_ADDRESS__
  // The system's OpenGL libraries leak on their own; keep them out.
  env.insert(env.end(), {"SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
                         "ASAN_OPTIONS=detect_leaks=0"});
#endif
  pid_t program = spawn({DOSPC_BIN_DIR "/blinkdemo"}, env, dir + "/program.log");

  // Rows 6 (inverse) and 20 (the prompt, left of the blinking cursor) do
  // not blink; wait until the window shows them (long, for a loaded
  // machine: the wait ends as soon as they are there).
  const int prompt_end = 30 * 9;
  Picture shot;
  int wrong = 0;
  testing::wait_until(
      [&] {
        shot = testing::x_screenshot(x.display(), dir);
        if (shot.width != 720 || shot.height != 540) return false;
        wrong = std::max(first_wrong_row(shot, text, 6, 6, 720),
                         first_wrong_row(shot, text, 20, 20, prompt_end));
        return wrong < 0;
      },
      std::chrono::seconds(60), [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  stop(program);
  ASSERT_EQ(720, shot.width) << testing::read_file(dir + "/program.log");
  ASSERT_EQ(540, shot.height);
  EXPECT_EQ(-1, wrong) << "screenshot row " << wrong << " is no row of the 720 x 400 text picture";
  std::set<uint32_t> blended;
  for (uint32_t c : shot.pixels)
    if (std::find(kPcColors.begin(), kPcColors.end(), c) == kPcColors.end()) blended.insert(c);
  EXPECT_TRUE(blended.empty()) << blended.size() << " colours that are no PC colour, such as "
                               << std::hex << *blended.begin();
}

}  // namespace
}  // namespace dospc
