// cursoredit used with a real mouse, as a person does: in a window on an X
// server of the test's own, clicked with the X pointer (xdotool), and in a
// terminal emulator (tmux) that receives mouse reports. Either way the
// include file must be the one a headless run with the same clicks writes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "host/cp437.h"
#include "host/terminal/terminal_mouse.h"
#include "host/terminal/terminal_picture.h"
#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace {

using namespace std::chrono_literals;
using dospc::testing::command_output;
using dospc::testing::have_tool;
using dospc::testing::TmuxSession;
using dospc::testing::wait_until;
using dospc::testing::XvfbServer;

// A place to click on the editor's VGA screen (640 x 480): its hit area in
// screen pixels, half open.
struct Target {
  int left, top, right, bottom;
  int x() const { return (left + right) / 2; }
  int y() const { return (top + bottom) / 2; }
  bool holds(dospc::ScreenPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};
constexpr Target kCell{15, 15, 30, 30};     // grid cell (1, 1)
constexpr Target kExit{426, 459, 634, 479};  // the Exit box

// The include file of a headless run with the same clicks: cell (1, 1) with
// the left button, then Exit and the name.
std::string headless_file(const std::string& name) {
  auto click = [](Target t) {
    return "mouse move " + std::to_string(t.x()) + " " + std::to_string(t.y()) + "\nmouse click left\n";
  };
  dospc::testing::ProgramRun r = dospc::testing::run_program(
      "cursoredit", {.script = click(kCell) + click(kExit) + "type " + name + "\\r\n"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return dospc::testing::read_file(r.dir + "/" + name + ".inc");
}

// ---- in a window ----

// The editor's window on an X server, found and clicked with the X pointer
// (xdotool) as a hand does.
class EditorWindow {
 public:
  explicit EditorWindow(const std::string& display) : display_(display) {}

  std::string xdotool(const std::string& args) {
    return command_output("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
  }

  // Waits for the window and reads where it is.
  bool find() {
    return wait_until(
        [&] {
          window_ = xdotool("search --name '^cursoredit$'");
          window_ = window_.substr(0, window_.find('\n'));
          if (window_.empty()) return false;
          std::string geometry = xdotool("getwindowgeometry --shell " + window_);
          left_ = value_of(geometry, "X");
          top_ = value_of(geometry, "Y");
          width_ = value_of(geometry, "WIDTH");
          height_ = value_of(geometry, "HEIGHT");
          return width_ > 0 && height_ > 0;
        },
        60s);
  }

  // Moves the X pointer over the middle of target on the 640 x 480
  // picture, which sits in the window's 4:3 frame, and after a moment clicks.
  void click(Target t) {
    const int x = t.x(), y = t.y();
    int frame_w = std::min(width_, height_ * 4 / 3), frame_h = frame_w * 3 / 4;
    int wx = (width_ - frame_w) / 2 + (2 * x + 1) * frame_w / 1280;
    int wy = (height_ - frame_h) / 2 + (2 * y + 1) * frame_h / 960;
    xdotool("mousemove --window " + window_ + " " + std::to_string(wx) + " " + std::to_string(wy));
    std::this_thread::sleep_for(200ms);  // a hand takes a moment between moving and pressing
    xdotool("click 1");
    std::this_thread::sleep_for(200ms);
  }

  // The colours of the whole 4:3 frame as the X server shows it now.
  std::set<uint32_t> picture_colours(const std::string& dir) const {
    return text_row_colours(dospc::testing::x_screenshot(display_, dir), 1, 25);
  }

  // The colours the window shows in rows first..last (1-based) of the 80 x
  // 25 text screen that fills its 4:3 frame, from a picture of the screen.
  std::set<uint32_t> text_row_colours(const dospc::testing::Picture& shot, int first, int last) const {
    int frame_w = std::min(width_, height_ * 4 / 3), frame_h = frame_w * 3 / 4;
    int x0 = left_ + (width_ - frame_w) / 2, y0 = top_ + (height_ - frame_h) / 2;
    if (shot.width < x0 + frame_w || shot.height < y0 + frame_h) return {};
    return shot.colors(x0, y0 + (first - 1) * frame_h / 25, x0 + frame_w, y0 + last * frame_h / 25);
  }

 private:
  // A value of xdotool's --shell lines, which start with WINDOW=.
  static int value_of(const std::string& shell, const std::string& name) {
    std::size_t at = shell.find("\n" + name + "=");
    return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + name.size() + 2);
  }

  std::string display_;
  std::string window_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Waits until the editor has taken a left press and finished its pass over
// the grid with it (the right button's pass follows), as a person watches
// the square change before moving on: a pointer moved on earlier would be
// where the editor looks for the press.
bool left_press_taken(const std::string& trace_path) {
  return wait_until(
      [&] {
        std::string trace = dospc::testing::read_file(trace_path);
        // A left-button query ("in":{"ax":5,"bx":0,...}) that counted a press
        // ("out":{...,"bx":N} with N > 0), then the right button's query.
        const std::string query = R"("in":{"ax":5,"bx":0,)";
        for (std::size_t at = trace.find(query); at != std::string::npos; at = trace.find(query, at + 1)) {
          std::size_t out = trace.find(R"("out":{)", at);
          std::size_t count = out == std::string::npos ? out : trace.find(R"("bx":)", out);
          std::size_t line_end = trace.find('\n', at);
          if (count == std::string::npos || count > line_end) return false;
          if (std::atoi(trace.c_str() + count + 5) > 0)
            return trace.find(R"("in":{"ax":5,"bx":1,)", line_end) != std::string::npos;
        }
        return false;
      },
      60s);
}

// cursoredit in a window of its own on display, started in dir; its
// standard input is no terminal, its output goes to dir/out.txt.
class WindowedCursoredit {
 public:
  WindowedCursoredit(const std::string& display, const std::string& dir) : dir_(dir), window_(display) {
    std::map<std::string, std::string> env = dospc::testing::sdl_leak_checker_env(dir);
    env.insert({{"DISPLAY", display}, {"DOSPC_DISPLAY", "window"}, {"DOSPC_SCALE", "1"},
                {"SDL_AUDIODRIVER", "dummy"}, {"DOSPC_TRACE", dir + "/trace.jsonl"}});
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    int null = ::open("/dev/null", O_RDONLY);
    int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(DOSPC_BIN_DIR "/cursoredit", "cursoredit", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ~WindowedCursoredit() {
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  WindowedCursoredit(const WindowedCursoredit&) = delete;
  WindowedCursoredit& operator=(const WindowedCursoredit&) = delete;

  EditorWindow& window() { return window_; }
  std::string trace() const { return dospc::testing::read_file(dir_ + "/trace.jsonl"); }

  std::optional<int> exit_code(std::chrono::milliseconds limit) {
    wait_until(
        [&] {
          int status = 0;
          if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
          exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          return true;
        },
        limit);
    return exit_code_;
  }

 private:
  std::string dir_;
  EditorWindow window_;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

TEST(CursoreditDesktop, ClickedWithTheXPointerInAWindow) {
  if (!XvfbServer::available() || !have_tool("xdotool"))
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  std::string dir = dospc::testing::make_scratch_dir();
  WindowedCursoredit editor(x.display(), dir);
  ASSERT_TRUE(editor.window().find()) << dospc::testing::read_file(dir + "/out.txt");
  // The editor waits for the mouse once it has shown its pointer.
  ASSERT_TRUE(wait_until([&] { return editor.trace().find(R"("in":{"ax":1,)") != std::string::npos; }, 60s));
  editor.window().click(kCell);
  ASSERT_TRUE(left_press_taken(dir + "/trace.jsonl"));
  editor.window().click(kExit);
  // Keys go to the window under the pointer; typed ahead, they wait in the
  // keyboard buffer for the name prompt.
  editor.window().xdotool("type --delay 20 Maus");
  editor.window().xdotool("key Return");
  EXPECT_EQ(editor.exit_code(60s), std::optional<int>(0)) << dospc::testing::read_file(dir + "/out.txt");
  std::string written = dospc::testing::read_file(dir + "/Maus.inc");
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, headless_file("Maus"));
}

// ---- in a terminal ----

// The pane's lines, for a failure's message.
std::string pane_text(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The pane's lines as characters.
std::vector<std::u32string> decoded(const std::vector<std::string>& lines) {
  std::vector<std::u32string> out;
  for (std::string_view line : lines) {
    std::u32string chars;
    while (!line.empty()) {
      auto [c, length] = dospc::decode_utf8(line);
      chars += c;
      line.remove_prefix(std::max<std::size_t>(length, 1));
    }
    out.push_back(chars);
  }
  return out;
}

// The editing grid as a terminal shows it in symbols: the pane's columns
// and rows (from 0) that hold its lines, drawn with box-drawing characters.
struct GridOnPane {
  std::vector<int> cols, rows;

  explicit GridOnPane(const std::vector<std::string>& pane) {
    const std::vector<std::u32string> lines = decoded(pane);
    auto line_at = [&](int col, int row) {
      const std::u32string& l = lines[static_cast<std::size_t>(row)];
      return col < static_cast<int>(l.size()) && l[col] >= U'\u2500' && l[col] <= U'\u257F';
    };
    // The grid is above the bar and its top line (the row before its labels).
    int height = static_cast<int>(lines.size());
    for (int row = 0; row < height; ++row)
      if (lines[static_cast<std::size_t>(row)].find(U"Reset") != std::u32string::npos) height = row - 1;
    int width = 0;
    for (const std::u32string& l : lines) width = std::max(width, static_cast<int>(l.size()));
    // A line row is box drawing from the grid's left line to its right one.
    std::vector<int> count_in_row(std::max(height, 1)), count_in_col(width);
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        if (line_at(col, row)) ++count_in_row[row], ++count_in_col[col];
    const int widest = *std::max_element(count_in_row.begin(), count_in_row.end());
    for (int row = 0; row < height; ++row)
      if (widest > 0 && count_in_row[row] >= widest * 9 / 10) rows.push_back(row);
    if (rows.empty()) return;
    for (int col = 0; col < width; ++col) {
      int in_grid = 0;
      for (int row = rows.front(); row <= rows.back(); ++row) in_grid += line_at(col, row);
      if (in_grid > rows.back() - rows.front()) cols.push_back(col);
    }
  }

  // Whether the lines are a whole number of cells apart, all alike.
  static bool even(const std::vector<int>& at) {
    for (std::size_t i = 2; i < at.size(); ++i)
      if (at[i] - at[i - 1] != at[1] - at[0]) return false;
    return at.size() >= 2 && at[1] - at[0] >= 2;
  }
};

// cursoredit in a tmux pane of cols x rows, drawing in symbols (as in a
// terminal that takes no images), with the shell around it recording the
// terminal's modes before and after and the exit code.
class TerminalCursoredit {
 public:
  // settings: NAME=value words for the run; the display a terminal's.
  TerminalCursoredit(const std::string& dir, int cols = 120, int rows = 40,
                     const std::string& settings = "DOSPC_DISPLAY=terminal")
      : dir_(dir) {
    std::ofstream(dir + "/run.sh")
        << "cd '" << dir << "'\n"
        << "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER DOSPC_INPUT DOSPC_SNAPSHOT DOSPC_TRACE "
           "DOSPC_ADAPTER DOSPC_SCALE DOSPC_PICTURE\n"
        << "stty -g > stty.before\n"
        << settings << " '" DOSPC_BIN_DIR "/cursoredit'\n"
        << "echo rc=$? > rc.txt\n"
        << "stty -g > stty.after\n"
        << "echo PROMPT\n"
        << "exec sleep 60\n";
    tmux_.emplace(cols, rows, "sh '" + dir + "/run.sh'");
    title_ = tmux_->format("#{pane_title}");
  }

  TmuxSession& tmux() { return *tmux_; }
  bool mouse_reported() { return tmux_->format("#{mouse_any_flag}") == "1"; }

  // Waits until the editor asks the terminal for the mouse and shows its
  // grid and its bar.
  bool wait_for_editor() {
    return wait_until([&] { return mouse_reported() && GridOnPane(tmux_->lines()).rows.size() == 17 &&
                                   tmux_->shows("Exit"); },
                      60s);
  }

  // Presses and releases the left button in the pane's cell col, row (from 0), after moving there.
  void click_cell(int col, int row) {
    std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    tmux_->type("\x1b[<35;" + at + "M");  // a move without a button
    std::this_thread::sleep_for(200ms);
    tmux_->type("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    std::this_thread::sleep_for(200ms);
  }
  // Clicks where the pane shows the grid's square col, row (from 0), as a
  // person would: between its lines.
  void click_square(int col, int row) {
    GridOnPane grid(tmux_->lines());
    ASSERT_GT(grid.cols.size(), static_cast<std::size_t>(col) + 1);
    ASSERT_GT(grid.rows.size(), static_cast<std::size_t>(row) + 1);
    click_cell(grid.cols[col] + 1, grid.rows[row] + 1);
  }
  // Clicks on the first letter of a text the pane shows.
  void click_text(const std::u32string& text) {
    const std::vector<std::u32string> lines = decoded(tmux_->lines());
    for (std::size_t row = 0; row < lines.size(); ++row)
      if (std::size_t col = lines[row].find(text); col != std::u32string::npos)
        return click_cell(static_cast<int>(col), static_cast<int>(row));
    ADD_FAILURE() << "the pane shows no such text";
  }

  std::string result() {
    wait_until([&] { return tmux_->shows("PROMPT"); }, 60s);
    return dospc::testing::read_file(dir_ + "/rc.txt");
  }
  void expect_terminal_kept() {
    std::string before = dospc::testing::read_file(dir_ + "/stty.before");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, dospc::testing::read_file(dir_ + "/stty.after"));
    EXPECT_EQ(tmux_->format("#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_all_flag}"), "000");
    EXPECT_EQ(tmux_->format("#{cursor_flag}"), "1");  // hidden over the picture, shown again
    // Asking the terminal about pictures left no text behind: tmux takes
    // an APC string it does not know as the pane's title.
    EXPECT_EQ(title_, tmux_->format("#{pane_title}"));
  }

 private:
  std::string dir_;
  std::optional<TmuxSession> tmux_;
  std::string title_;  // the pane's title before the program
};

// A terminal that takes no images (tmux) shows every line of the grid,
// evenly spaced, and the bar's labels as text.
TEST(CursoreditDesktop, GridAndLabelsInATerminalOfSymbols) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!dospc::make_sixel_renderer({10, 20})) GTEST_SKIP() << "this build draws no symbols (no libchafa)";
  for (auto [cols, rows] : {std::pair(120, 40), std::pair(200, 60)}) {
    SCOPED_TRACE(::testing::Message() << cols << " x " << rows);
    std::string dir = dospc::testing::make_scratch_dir();
    TerminalCursoredit editor(dir, cols, rows);
    ASSERT_TRUE(editor.wait_for_editor()) << pane_text(editor.tmux().lines());
    GridOnPane grid(editor.tmux().lines());
    EXPECT_EQ(17u, grid.cols.size());
    EXPECT_EQ(17u, grid.rows.size());
    EXPECT_TRUE(GridOnPane::even(grid.cols) && GridOnPane::even(grid.rows))
        << pane_text(editor.tmux().lines());
    for (const char* label : {"Reset", "Neuer Cursor", "Exit"}) EXPECT_TRUE(editor.tmux().shows(label)) << label;
    editor.tmux().keys("C-c");
    EXPECT_EQ(editor.result(), "rc=255\n");
  }
}

TEST(CursoreditDesktop, MouseReportsTypedIntoATerminal) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  if (!dospc::make_sixel_renderer({10, 20})) GTEST_SKIP() << "this build draws no symbols (no libchafa)";
  std::string dir = dospc::testing::make_scratch_dir();
  TerminalCursoredit editor(dir);
  ASSERT_TRUE(editor.wait_for_editor());
  editor.click_square(0, 0);
  editor.click_text(U"Exit");
  ASSERT_TRUE(editor.tmux().wait_for("Eingabe Cursorname :", 60s));
  editor.tmux().type("Maus");
  editor.tmux().keys("Enter");
  EXPECT_EQ(editor.result(), "rc=0\n");
  editor.expect_terminal_kept();
  std::string written = dospc::testing::read_file(dir + "/Maus.inc");
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, headless_file("Maus"));
}

TEST(CursoreditDesktop, CtrlCInTheTerminalGivesTheMouseBack) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  std::string dir = dospc::testing::make_scratch_dir();
  TerminalCursoredit editor(dir);
  ASSERT_TRUE(editor.wait_for_editor());
  editor.tmux().keys("C-c");
  EXPECT_EQ(editor.result(), "rc=255\n");
  editor.expect_terminal_kept();
  EXPECT_TRUE(editor.tmux().shows("Break"));
  EXPECT_TRUE(editor.tmux().shows("^C"));
}

// ---- on a desktop, started from a terminal ----

// The settings of a run from a terminal on the desktop of display, with
// the display chosen as by default: graphics in a window.
std::string desktop_settings(const std::string& dir, const std::string& display) {
  return dospc::testing::sdl_leak_checker_words(dir) + "DISPLAY=" + display +
         " DOSPC_SCALE=1 DOSPC_SNAPSHOT=snap DOSPC_TRACE=trace.jsonl SDL_AUDIODRIVER=dummy";
}

bool desktop_tools() {
  return TmuxSession::available() && XvfbServer::available() && have_tool("xdotool") && have_tool("xwd");
}

// Waits until the editor has opened its window and waits for the mouse.
// Waits until the editor waits for the mouse and its window shows the
// picture: only then does the window take clicks (a window found but still
// setting up its renderer loses them).
bool wait_for_window(EditorWindow& window, const std::string& dir) {
  return window.find() &&
         wait_until(
             [&] {
               return dospc::testing::read_file(dir + "/trace.jsonl").find(R"("in":{"ax":1,)") != std::string::npos;
             },
             60s) &&
         wait_until([&] { return window.picture_colours(dir).size() > 2; }, 60s);
}

// The editor's graphics opens in a window. After Exit the name prompt
// appears in that window as in the terminal, and the name may be typed
// into either; F12 in the window writes a snapshot.
TEST(CursoreditDesktop, NamePromptInTheWindowAfterItsGraphics) {
  if (!desktop_tools()) GTEST_SKIP() << "tmux, Xvfb, xdotool or xwd is not installed";
  for (bool into_window : {true, false}) {
    SCOPED_TRACE(into_window ? "the name typed into the window" : "the name typed into the terminal");
    XvfbServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    std::string dir = dospc::testing::make_scratch_dir();
    TerminalCursoredit editor(dir, 100, 31, desktop_settings(dir, x.display()));
    EditorWindow window(x.display());
    ASSERT_TRUE(wait_for_window(window, dir));
    window.click(kCell);
    ASSERT_TRUE(left_press_taken(dir + "/trace.jsonl"));
    window.click(kExit);
    ASSERT_TRUE(editor.tmux().wait_for("Eingabe Cursorname :", 60s));
    // The window shows the text screen: letters in its first row, nothing
    // below (the grid is gone).
    dospc::testing::Picture shot;
    auto prompt_shown = [&] {
      shot = dospc::testing::x_screenshot(x.display(), dir);
      return window.text_row_colours(shot, 1, 1).size() > 1 &&
             window.text_row_colours(shot, 2, 25) == std::set<uint32_t>{0};
    };
    EXPECT_TRUE(wait_until(prompt_shown, 10s)) << window.text_row_colours(shot, 1, 1).size() << " colours in row 1, "
                                                << window.text_row_colours(shot, 2, 25).size() << " below";
    if (into_window) {
      window.xdotool("key F12");
      EXPECT_TRUE(wait_until(
          [&] { return dospc::testing::read_file(dir + "/snap/shot-1.txt").starts_with("Eingabe Cursorname :"); },
          10s));
      window.xdotool("type --delay 20 Maus");
      window.xdotool("key Return");
    } else {
      editor.tmux().type("Maus");
      editor.tmux().keys("Enter");
    }
    EXPECT_EQ(editor.result(), "rc=0\n");
    editor.expect_terminal_kept();
    EXPECT_EQ(dospc::testing::read_file(dir + "/Maus.inc"), headless_file("Maus"));
  }
}

// The X server ends while the editor shows its window: the editor ends at
// once with 129, as after a hangup, the terminal is given back as it was,
// and the loss is said below.
TEST(CursoreditDesktop, LostXServerEndsTheEditorAndGivesTheTerminalBack) {
  if (!desktop_tools()) GTEST_SKIP() << "tmux, Xvfb, xdotool or xwd is not installed";
  XvfbServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const std::string display = x.display();
  std::string dir = dospc::testing::make_scratch_dir();
  TerminalCursoredit editor(dir, 100, 31, desktop_settings(dir, display));
  EditorWindow window(display);
  ASSERT_TRUE(wait_for_window(window, dir));
  x.stop();
  EXPECT_EQ(editor.result(), "rc=129\n");
  editor.expect_terminal_kept();
  EXPECT_TRUE(editor.tmux().shows("dospc: the display was lost (the X server of DISPLAY=" + display + " went away)"));
  EXPECT_NE(std::string::npos,
            dospc::testing::read_file(dir + "/trace.jsonl").find(R"("ev":"exit","code":129})"));
}

}  // namespace
