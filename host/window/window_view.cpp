// The window view beside a text host (SDL2): a window that opens with the
// first graphics and from then on shows the machine's screen, the graphics
// and the text that follows, and takes what is typed and clicked into it.
#include <memory>
#include <string>

#include "host/graphics_view.h"
#include "host/window/window_input.h"
#include "host/window/window_presenter.h"
#include "host/window/window_screen.h"
#include "host/window/window_screenshot.h"
#include "host/window/window_video.h"

namespace dospc {
namespace {

class WindowView : public GraphicsView {
 public:
  explicit WindowView(const WindowViewOptions& options)
      : scale_(options.scale), base_(window_frame_size(options.adapter)),
        screenshots_(screen_, options.snapshot_dir) {}

  // Opens the display and the window at once, so that a window that cannot
  // be made leaves the graphics to the terminal's picture instead of
  // showing them nowhere. Without a display: false, silently (the usual
  // case in a terminal); a display without a window: false with the reason.
  bool open(std::string& why) {
    if (video_.open()) return false;
    if (!screen_.open(window_title(), scale_, true, why, base_)) {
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
    refresh(m);
  }

  void hide() override { screen_.hide(); }

  void pump(Machine& m) override {
    if (!screen_.is_open() || display_lost()) return;
    SDL_Event e;
    while (!display_lost() && SDL_PollEvent(&e)) {
      if (needs_redraw(e)) redraw_ = true;
      switch (feed_event(e, m, screen_)) {
        // Closing the window asks the program to stop, as Ctrl-Break.
        case WindowRequest::close: m.keyboard.press_ctrl_break(); break;
        case WindowRequest::screenshot: screenshots_.take(m); break;
        case WindowRequest::none: break;
      }
    }
    screenshots_.tick();
    if (screen_.shown()) refresh(m);
  }

  std::optional<std::string> lost() override { return take_display_loss(); }

 private:
  void refresh(const Machine& m) {
    presenter_.refresh(m, redraw_);
    redraw_ = false;
  }

  SdlVideo video_;  // first member: let go of after the window
  int scale_;
  FrameSize base_;
  SdlScreen screen_;
  ScreenPresenter presenter_{screen_};
  WindowScreenshots screenshots_;
  bool redraw_ = false;
};

}  // namespace

std::unique_ptr<GraphicsView> open_window_view(const WindowViewOptions& options, std::string& why) {
  auto view = std::make_unique<WindowView>(options);
  std::string window_error;
  if (view->open(window_error)) return view;
  if (!window_error.empty()) why = "no window could be opened (" + window_error + ")";
  return nullptr;
}

}  // namespace dospc
