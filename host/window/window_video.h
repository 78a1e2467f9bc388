// The SDL video system as the window host and the window view open it:
// only on a back end that shows a window to a person, with what the
// libraries beneath say kept off the user's terminal.
#pragma once

#include <optional>
#include <string>

struct SDL_Window;

namespace dospc {

// Standard error sent to /dev/null while an object lives. The libraries
// under SDL print their own complaints straight to file descriptor 2: audio
// back ends (ALSA above all) when a machine has no sound card, Wayland when
// XDG_RUNTIME_DIR is not set, X11 and graphics drivers when a display does
// not answer. None of that is for the user, whose terminal may be showing
// the program's screen.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The SDL video system, held while an object lives. Copying is deleted: it
// stands for the display connection.
class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Opens the video system quietly, leaving the signals to the host.
  // Returns nullopt on success, else why no display can be opened.
  std::optional<std::string> open();

 private:
  bool held_ = false;
};

// The display going away while a window is open (its X server ended or
// was cut off). Xlib tells of the broken connection from inside whatever
// call noticed it, and by default ends the process with exit, whose
// clean-up then waits for answers of the dead server forever. Once
// watch_display has been called for a window, the loss is noted instead:
// the calls that noticed it return, the window code here makes no more
// calls to the display, and the window's owner ends the program
// (kDisplayLostExitCode) when take_display_loss says why. Should the
// program not get that far, stuck in a call to the dead server, it is
// ended from outside within about two seconds, as by a hangup.
void watch_display(SDL_Window* window);
// While a watched window's renderer is set up, a lost display ends the
// program at once (as above, from inside the call that noticed it).
void opening_window(bool opening);
// Whether the display was found gone; cheap, makes no call to it.
bool display_lost();
// Asks the display whether it is still there, without waiting, and so
// notices its loss before a call that would wait for it (showing, hiding
// or destroying a window). False once it is gone.
bool display_answers();
// Why the display was lost ("the X server of DISPLAY=:1 went away"), or
// nullopt while it is there. Its owner takes it as the program's end.
std::optional<std::string> take_display_loss();

// Why no display can be opened before trying, or nullopt when one may be:
// an X11 or Wayland video driver needs DISPLAY or WAYLAND_DISPLAY.
std::optional<std::string> missing_display_reason();

}  // namespace dospc
