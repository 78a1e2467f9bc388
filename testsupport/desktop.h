// What a person's desktop gives a program, for tests that watch it as the
// person would: a terminal emulator (tmux, on a server of its own) and an
// X server (Xvfb, on a display number of its own). Both are stopped when
// their object goes; tests skip when the tool is not installed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testsupport/picture.h"

namespace dospc::testing {

// Whether a program of that name is on the PATH.
bool have_tool(const std::string& name);

// What a shell command writes on standard output (its errors are its own).
std::string command_output(const std::string& command);

// Waits up to limit for done(), calling between() in each pause.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                const std::function<void()>& between = [] {});

// A detached tmux session of cols x rows cells running command through sh,
// on a tmux server of its own (its socket in a scratch folder of its own),
// so that tests in parallel never meet.
class TmuxSession {
 public:
  static bool available();
  TmuxSession(int cols, int rows, const std::string& command);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's lines; with escapes, their SGR attributes too (trailing
  // blanks removed only without).
  std::vector<std::string> lines(bool escapes = false);
  // Whether some line of the pane holds text.
  bool shows(const std::string& text);
  // Waits up to limit for the pane to show text.
  bool wait_for(const std::string& text, std::chrono::milliseconds limit);
  // Presses keys by tmux's names ("Enter", "C-c", "x").
  void keys(const std::string& names);
  // Types text literally.
  void type(const std::string& text);
  // The pane's value of a tmux format ("#{pane_width}", "#{mouse_any_flag}").
  std::string format(const std::string& format);

 private:
  std::string tmux(const std::string& args);
  std::string socket_;
};

// An Xvfb server on the first free display number (Xvfb picks it), with
// one screen of the given size and depth, answering clients once
// constructed. A server that says its number but then fails to answer (on a
// loaded machine one may die while it starts) is replaced, twice at most.
class XvfbServer {
 public:
  static bool available();
  explicit XvfbServer(const std::string& screen = "1024x768x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or empty when the server did not start (or was stopped).
  const std::string& display() const { return display_; }
  // Ends the server now, as a desktop session that ends under its programs.
  void stop();

 private:
  void start(const std::string& screen);
  bool answers() const;

  pid_t pid_ = -1;
  std::string display_;
};

// What the X server's screen shows now (xwd -root, through a file in
// dir); an empty picture (width 0) when it cannot be read.
Picture x_screenshot(const std::string& display, const std::string& dir);

// A display name no X server answers: no socket and no lock for it.
std::string unused_display();

// Environment settings that let a program use SDL's video under the leak
// checker of a sanitizer build: SDL's software renderer instead of the
// system's OpenGL libraries, and libdbus (which SDL opens with the video
// system and leaves open on purpose) not counted; a suppression file is
// written into dir. Empty in other builds.
std::map<std::string, std::string> sdl_leak_checker_env(const std::string& dir);
// The same as NAME=value words for env or a shell, each with a blank after.
std::string sdl_leak_checker_words(const std::string& dir);

}  // namespace dospc::testing
