#include "host/window/window_presenter.h"

#include <algorithm>

#include "host/pointer.h"
#include "host/window/window_render.h"

namespace dospc {

bool ScreenPresenter::due() const {
  return !shown_ || SDL_GetTicks64() - last_draw_ms_ >= interval_ms_;
}

void ScreenPresenter::refresh(const Machine& m, bool force) {
  if (!force && !due()) return;
  ShownScreen want = watch_.wanted(m, SDL_GetTicks64());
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
