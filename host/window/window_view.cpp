// The window view beside a text host (SDL2): the graphics screen in a
// window of its own.
#include <memory>
#include <string>

#include "host/graphics_view.h"
#include "host/window/window_input.h"
#include "host/window/window_presenter.h"
#include "host/window/window_screen.h"
#include "host/window/window_video.h"

namespace dospc {
namespace {

class WindowView : public GraphicsView {
 public:
  explicit WindowView(int scale) : scale_(scale) {}

  // Opens the display and the window at once, so that a window that cannot
  // be made leaves the graphics to the terminal's picture instead of
  // showing them nowhere. Without a display: false, silently (the usual
  // case in a terminal); a display without a window: false with the reason.
  bool open(std::string& why) {
    if (video_.open()) return false;
    if (!screen_.open(window_title(), scale_, true, why)) {
      if (why.empty()) why = "the window could not be made";
      return false;
    }
    SDL_StartTextInput();
    redraw_ = true;
    return true;
  }

  void show(const Machine& m) override {
    if (!screen_.shown()) {
      screen_.show();
      redraw_ = true;
    }
    presenter_.refresh(m, redraw_);
    redraw_ = false;
  }

  void hide() override { screen_.hide(); }

  void pump(Machine& m) override {
    if (!screen_.is_open()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (needs_redraw(e)) redraw_ = true;
      // Closing the graphics window asks the program to stop, as Ctrl-Break.
      if (feed_event(e, m, screen_) == WindowRequest::close) m.keyboard.press_ctrl_break();
    }
    if (screen_.shown() && m.video.graphics_on) {
      presenter_.refresh(m, redraw_);
      redraw_ = false;
    }
  }

 private:
  SdlVideo video_;  // first member: let go of after the window
  int scale_;
  SdlScreen screen_;
  ScreenPresenter presenter_{screen_};
  bool redraw_ = false;
};

}  // namespace

std::unique_ptr<GraphicsView> open_window_view(int scale, std::string& why) {
  auto view = std::make_unique<WindowView>(scale);
  std::string window_error;
  if (view->open(window_error)) return view;
  if (!window_error.empty()) why = "no window could be opened (" + window_error + ")";
  return nullptr;
}

}  // namespace dospc
