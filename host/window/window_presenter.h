// What a window shows of the machine, and when it is drawn again.
#pragma once

#include <cstdint>
#include <optional>

#include "host/frame.h"
#include "host/graphics_view.h"
#include "host/shown_screen.h"
#include "host/text_render.h"
#include "host/window/window_screen.h"
#include "machine/machine.h"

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
  SdlScreen& screen_;
  Frame frame_;
  ScreenWatch watch_;
  std::optional<ShownScreen> shown_;
  uint64_t last_draw_ms_ = 0;
  uint64_t interval_ms_ = kWindowFrameMs;  // the least time between two pictures
};

}  // namespace dospc
