// The SDL video system as the window host and the window view open it:
// only on a back end that shows a window to a person, with what the
// libraries beneath say kept off the user's terminal.
#pragma once

#include <optional>
#include <string>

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

  // Opens the video system quietly. install_signal_handlers lets SDL turn
  // SIGINT and SIGTERM into a quit event (the window host wants that; a view
  // beside a terminal host leaves signals to that host).
  // Returns nullopt on success, else why no display can be opened.
  std::optional<std::string> open(bool install_signal_handlers);

 private:
  bool held_ = false;
};

// Why no display can be opened before trying, or nullopt when one may be:
// an X11 or Wayland video driver needs DISPLAY or WAYLAND_DISPLAY.
std::optional<std::string> missing_display_reason();

}  // namespace dospc
