#include "host/window/window_presenter.h"

#include <algorithm>

#include "host/pointer.h"
#include "host/window/window_render.h"

namespace dospc {
namespace {

constexpr uint64_t kBlinkMs = 267;        // attribute blink: 16 frames of 60 Hz each phase
constexpr uint64_t kCursorBlinkMs = 133;  // the cursor blinks twice as fast

}  // namespace

ScreenPresenter::Shown ScreenPresenter::wanted(const Machine& m) {
  Shown s;
  s.graphics = m.video.graphics_on;
  if (s.graphics) {
    s.video_generation = m.video.generation;
    s.pointer = pointer_shown(m);
    if (s.pointer) s.pointer_generation = m.mouse_driver.generation();
    return s;
  }
  uint64_t now = SDL_GetTicks64();
  s.text_generation = m.text.generation;
  s.mode_register = m.mode_register;
  s.cursor_col = m.text.cursor_col;
  s.cursor_row = m.text.cursor_row;
  if (blink_scan_generation_ != m.text.generation || blink_scan_mode_ != m.mode_register) {
    has_blinking_ = text_has_blinking_cells(m);
    blink_scan_generation_ = m.text.generation;
    blink_scan_mode_ = m.mode_register;
  }
  s.phase.blink_visible = !has_blinking_ || (now / kBlinkMs) % 2 == 0;
  s.phase.cursor_visible = (now / kCursorBlinkMs) % 2 == 0;
  return s;
}

bool ScreenPresenter::due() const {
  return !shown_ || SDL_GetTicks64() - last_draw_ms_ >= interval_ms_;
}

void ScreenPresenter::refresh(const Machine& m, bool force) {
  if (!force && !due()) return;
  Shown want = wanted(m);
  if (!force && shown_ && *shown_ == want) return;
  uint64_t start = SDL_GetTicks64();
  if (want.pointer) render_graphics(m.video, frame_with_pointer(m), frame_);
  else if (want.graphics) render_graphics(m.video, frame_);
  else render_text(m, want.phase, frame_);
  screen_.show_desktop_pointer(!want.pointer);
  screen_.draw(frame_, !want.graphics);  // text stays crisp
  shown_ = want;
  last_draw_ms_ = SDL_GetTicks64();
  // Where drawing is slow (no graphics card, a remote display), draw less
  // often, so that a program drawing all the time keeps at least four
  // fifths of the processor.
  interval_ms_ = std::max(kWindowFrameMs, 4 * (last_draw_ms_ - start));
}

}  // namespace dospc
