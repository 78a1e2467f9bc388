// Where the screen appears, watched as a person sees it: the real programs
// in a terminal emulator (tmux) and on an X server (Xvfb) of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/settings.h"
#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

using namespace std::chrono_literals;
using testing::TmuxSession;
using testing::XvfbServer;

// A shell line that runs program in dir with settings (NAME=value words)
// and none of the platform's settings from the test's own environment,
// then records its exit code in rc.txt and says PROMPT.
std::string run_line(const std::string& dir, const std::string& settings, const std::string& program) {
  std::string unset = "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY";
  for (const char* name : kSettingNames) unset += std::string(" -u ") + name;
  return "cd '" + dir + "' && env " + unset + " " + settings + " '" DOSPC_BIN_DIR "/" + program +
         "'; echo $? > rc.txt; echo PROMPT; exec sleep 60";
}

// The exit code the run recorded, once it has ended (up to 20 seconds).
std::string exit_code(TmuxSession& tmux, const std::string& dir) {
  tmux.wait_for("PROMPT", 60s);
  return testing::read_file(dir + "/rc.txt");
}

// Cells of the pane that show a block or box-drawing symbol.
int picture_cells(TmuxSession& tmux) {
  int cells = 0;
  for (const std::string& line : tmux.lines())
    for (std::size_t i = 0; i + 2 < line.size(); ++i)  // U+2500..U+25FF: E2 94..97 xx
      if (line[i] == '\xe2' && line[i + 1] >= '\x94' && line[i + 1] <= '\x97') ++cells;
  return cells;
}

// A DISPLAY naming no X server (common inside tmux or over SSH): with the
// automatic choice the sketch appears in the terminal, and what the X11
// and Wayland libraries say about it does not.
TEST(Display, StaleDisplayShowsThePictureInTheTerminal) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = testing::make_scratch_dir();
  // The status line takes one row: the pane is 80 x 25.
  TmuxSession tmux(80, 26, run_line(dir, "-u XDG_RUNTIME_DIR " + testing::sdl_leak_checker_words(dir) +
                                              "DISPLAY=" + testing::unused_display() +
                                              " WAYLAND_DISPLAY=dospc-none",
                                    "spheretrace"));
  ASSERT_TRUE(tmux.wait_for("Die Kugelparameter", 60s));
  for (const char* answer : {"-1.8 5 1.1", "1.1", "-6 2 8", "0.8 -1.5 2.2", "-1.2 6 -1.7", "30 23.5",
                             "1.5"}) {
    tmux.type(answer);
    tmux.keys("Enter");
  }
  ASSERT_TRUE(tmux.wait_for("<S>kizze oder <Z>eichnung", 60s));
  tmux.keys("s");
  // The horizon alone crosses the picture's 66 columns.
  testing::wait_until([&] { return picture_cells(tmux) >= 66; }, 60s);
  EXPECT_GE(picture_cells(tmux), 66);
  for (const char* chatter : {"XDG_RUNTIME_DIR", "rror", "dospc:"})
    EXPECT_FALSE(tmux.shows(chatter)) << chatter;
  tmux.keys("x");
  EXPECT_EQ("0\n", exit_code(tmux, dir));
}

TEST(Display, WindowWithoutADisplayEndsWithCode2AndSaysWhy) {
  const std::string stale = testing::unused_display();
  struct Case {
    const char* display;
    std::string why;
  };
  const Case cases[] = {{"", "DISPLAY is not set"},
                        {stale.c_str(), "the X server of DISPLAY=" + stale + " does not answer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    std::string dir = testing::make_scratch_dir();
    auto env = testing::sdl_leak_checker_env(dir);
    env.insert({{"DOSPC_DISPLAY", "window"}, {"DISPLAY", c.display}, {"SDL_VIDEODRIVER", ""},
                {"WAYLAND_DISPLAY", ""}});
    testing::ProgramRun r = testing::run_program("blinkdemo", {.env = env, .dir = dir});
    EXPECT_EQ(2, r.exit_code);
    EXPECT_EQ("dospc: DOSPC_DISPLAY=window: no display can be opened (" + c.why +
                  "); use DOSPC_DISPLAY=terminal or headless\n",
              r.err);
  }
}

// The X server ends under a window (a desktop session that ends, a lost
// remote connection): the program ends at once, through its exit steps,
// says which display was lost and ends with 129, as after a hangup.
TEST(Display, LostXServerEndsTheWindowedProgram) {
  if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const std::string display = x.display();
  std::string dir = testing::make_scratch_dir();
  auto env = testing::sdl_leak_checker_env(dir);
  env.insert({{"DOSPC_DISPLAY", "window"}, {"DISPLAY", display}, {"SDL_VIDEODRIVER", ""},
              {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}});
  std::chrono::steady_clock::time_point lost;
  testing::ProgramRun r = testing::run_program(
      "blinkdemo", {.env = env, .dir = dir, .while_running = [&](int, const std::string& d) {
                      // The trace is opened once the window is open.
                      testing::wait_until([&] { return !testing::read_file(d + "/trace.jsonl").empty(); }, 60s);
                      x.stop();
                      lost = std::chrono::steady_clock::now();
                    }});
  // Not a figure to meet: a program that waits on the dead server never ends.
  EXPECT_LT(std::chrono::steady_clock::now() - lost, 20s);
  EXPECT_EQ(129, r.exit_code);
  EXPECT_EQ("dospc: the display was lost (the X server of DISPLAY=" + display + " went away)\n", r.err);
  EXPECT_NE(std::string::npos, testing::read_file(dir + "/trace.jsonl").find(R"("ev":"exit","code":129})"));
}

// Ctrl-C typed into the terminal a windowed program was started from: the
// terminal shows ^C, and the shell's next line starts a line of its own.
TEST(Display, CtrlCInTheTerminalOfAWindowEndsTheLine) {
  if (!TmuxSession::available() || !XvfbServer::available())
    GTEST_SKIP() << "tmux or Xvfb is not installed";
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  std::string dir = testing::make_scratch_dir();
  TmuxSession tmux(100, 31, run_line(dir, testing::sdl_leak_checker_words(dir) + "DISPLAY=" + x.display() +
                                               " DOSPC_DISPLAY=window SDL_AUDIODRIVER=dummy "
                                               "DOSPC_TRACE=trace.jsonl",
                                     "cursoredit"));
  // The trace is opened once the window is open: Ctrl-C is the window host's.
  testing::wait_until([&] { return !testing::read_file(dir + "/trace.jsonl").empty(); }, 60s);
  tmux.keys("C-c");
  EXPECT_EQ("255\n", exit_code(tmux, dir));
  std::vector<std::string> lines = tmux.lines();
  auto interrupt = std::find(lines.begin(), lines.end(), "^C");
  EXPECT_NE(lines.end(), interrupt);
  EXPECT_NE(lines.end(), std::find(interrupt, lines.end(), "PROMPT"));
}

// prndemo ends by itself; its window closes, and the terminal it was
// started from keeps its last screen.
TEST(Display, LastScreenOfAWindowStaysInTheTerminal) {
  if (!TmuxSession::available() || !XvfbServer::available())
    GTEST_SKIP() << "tmux or Xvfb is not installed";
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  std::string dir = testing::make_scratch_dir();
  TmuxSession tmux(100, 31, run_line(dir, testing::sdl_leak_checker_words(dir) + "DISPLAY=" + x.display() +
                                               " DOSPC_DISPLAY=window SDL_AUDIODRIVER=dummy "
                                               "DOSPC_PRINTER=out.prn",
                                     "prndemo"));
  EXPECT_EQ("0\n", exit_code(tmux, dir));
  // The screen's first and last lines, in order, above the shell's next line.
  std::vector<std::string> lines = tmux.lines();
  auto first = std::find(lines.begin(), lines.end(),
                         "Demonstration der Grafik-Unit f\xc3\xbcr Matrix-Drucker unter Turbo-Pascal 4.0 !");
  auto last = std::find(first, lines.end(), "*****   Auf Wiedersehen !   *****");
  auto prompt = std::find(last, lines.end(), "PROMPT");
  EXPECT_NE(lines.end(), first);
  EXPECT_NE(lines.end(), last);
  EXPECT_NE(lines.end(), prompt);
  EXPECT_EQ(22, last - first);  // rows 1 and 23 of the screen
}

}  // namespace
}  // namespace dospc
