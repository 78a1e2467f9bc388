// The window host as a class, for the code that builds it and its tests.
// Everyone else uses make_window_host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/graphics_view.h"
#include "host/host.h"
#include "host/idle_pacer.h"
#include "host/termination_signals.h"
#include "host/window/window.h"
#include "host/window/window_audio.h"
#include "host/window/window_presenter.h"
#include "host/window/window_screen.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_video.h"

namespace dospc {

class WindowHost : public Host {
 public:
  // Exit code when the user closes the window: the same as a Ctrl-Break
  // stop, so the program's exit steps run as they would then.
  static constexpr int kClosedExitCode = 255;

  explicit WindowHost(WindowOptions options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the display and the window. Returns false and sets error when no
  // display can be opened.
  bool open(std::string& error);

  std::optional<int> pump(Machine& m) override;
  std::optional<int> idle(Machine& m) override;
  std::optional<int> delay(Machine& m, uint32_t ms) override;
  void present(const Machine& m) override;
  std::optional<int> keyboard_interrupt(Machine& m) override;
  void beep(const Machine& m) override;
  void finish(Machine& m, int code) override;

  const Frame& frame() const { return presenter_.frame(); }
  std::string title() const { return screen_.title(); }

 private:
  // Takes the events waiting (after waiting up to wait_ms for the first).
  std::optional<int> take_events(Machine& m, int wait_ms);
  std::optional<int> handle(const SDL_Event& e, Machine& m);
  int end_for_lost_display();
  int end_by_signal(int sig);
  void end_echoed_line() const;
  void after_events(const Machine& m);
  void print_last_screen(const Machine& m) const;
  void keep_open(const Machine& m, int code);

  SdlVideo video_;  // first member: let go of after the window
  WindowOptions options_;
  SdlScreen screen_;
  ScreenPresenter presenter_{screen_};
  SpeakerAudio audio_;
  IdlePacer pacer_;
  bool redraw_ = false;
  std::optional<uint64_t> last_present_ms_;
  std::optional<uint64_t> last_interrupt_ms_;
  bool close_reported_ = false;
  WindowScreenshots screenshots_{screen_, options_.snapshot_dir};
  TerminationSignals terminating_;
};

}  // namespace dospc
