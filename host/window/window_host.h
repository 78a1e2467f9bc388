// The window host and the window view as classes, for the code that builds
// them (window.cpp) and their tests. Everyone else uses make_window_host
// and open_window_view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/graphics_view.h"
#include "host/host.h"
#include "host/idle_pacer.h"
#include "host/window/window.h"
#include "host/window/window_render.h"
#include "host/window/window_sdl.h"

namespace dospc {

// Keeps a window's picture in step with the machine: draws again only when
// what it shows changed (text or video generation, display mode register,
// cursor, a blink phase, the mouse pointer), at most about 60 times a
// second, and less often where drawing is slow. While the mouse driver
// shows its pointer over the picture, the desktop's own pointer is hidden
// over the window.
class ScreenPresenter {
 public:
  explicit ScreenPresenter(SdlScreen& screen) : screen_(screen) {}

  // Draws if due. force ignores the frame rate limit and redraws even when
  // nothing changed (after the window was uncovered or resized).
  void refresh(const Machine& m, bool force);
  // The picture drawn last: the text screen in the adapter's cells (720 x
  // 400 on VGA), or the graphics screen in its mode's pixels.
  const Frame& frame() const { return frame_; }
  // Whether refresh may have something to do now (cheap: one clock read).
  bool due() const;

 private:
  struct Shown {
    bool graphics = false;
    uint64_t text_generation = 0, video_generation = 0;
    bool pointer = false;  // the mouse driver shows its pointer over the picture
    uint64_t pointer_generation = 0;
    uint8_t mode_register = 0;
    int cursor_col = 0, cursor_row = 0;
    BlinkPhase phase;
    bool operator==(const Shown&) const = default;
  };
  Shown wanted(const Machine& m);

  SdlScreen& screen_;
  Frame frame_;
  std::optional<Shown> shown_;
  uint64_t last_draw_ms_ = 0;
  uint64_t interval_ms_ = kWindowFrameMs;  // the least time between two pictures
  // Whether the text screen has blinking cells, worked out once per change.
  uint64_t blink_scan_generation_ = UINT64_MAX;
  uint8_t blink_scan_mode_ = 0;
  bool has_blinking_ = false;
};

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
  void after_events(const Machine& m);
  void screenshot(const Machine& m);
  void title_notice(const std::string& notice);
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
  std::optional<uint64_t> title_reset_ms_;  // when the title drops its notice
  int next_shot_ = 1;
};

}  // namespace dospc
