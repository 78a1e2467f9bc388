#include "host/window/window_screen.h"

#include <errno.h>

#include <algorithm>

#include "host/window/window_video.h"

namespace dospc {

namespace {

// The largest whole magnification whose window takes at most nine tenths
// of the display's usable area.
int fitted_scale(FrameSize base) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int s = std::min(usable.w * 9 / 10 / base.width, usable.h * 9 / 10 / base.height);
  return std::max(s, 1);
}

}  // namespace

SdlScreen::~SdlScreen() {
  // After the display's loss nothing more is asked of it: the process ends.
  if (!display_answers()) return;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlScreen::open(const std::string& title, int scale, bool visible, std::string& error,
                     FrameSize base) {
  QuietStderr quiet;  // graphics drivers report what they lack as they load
  base_ = base;
  int s = scale > 0 ? scale : fitted_scale(base);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             base.width * s, base.height * s, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, base.width / 2, base.height / 2);
  // Watched from here on: a display lost while the renderer starts ends the
  // program as one lost later does, not through Xlib's exit(1).
  watch_display(window_);
  opening_window(true);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  opening_window(false);
  if (!renderer_) {
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  shown_ = visible;
  return true;
}

// Showing and hiding wait for the display's answer: asked first whether it
// is still there.
void SdlScreen::show() {
  if (!window_ || shown_ || !display_answers()) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
}

void SdlScreen::hide() {
  if (!window_ || !shown_ || !display_answers()) return;
  SDL_HideWindow(window_);
  shown_ = false;
}

uint32_t SdlScreen::window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

// SDL hides its windows' pointer only while it is over them; elsewhere on
// the desktop the pointer stays.
void SdlScreen::show_desktop_pointer(bool show) {
  if (show == desktop_pointer_ || display_lost()) return;
  desktop_pointer_ = show;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlScreen::set_title(const std::string& title) {
  if (window_ && !display_lost()) SDL_SetWindowTitle(window_, title.c_str());
}

std::string SdlScreen::title() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

SDL_Rect SdlScreen::picture_rect(int out_w, int out_h) const {
  SDL_Rect r;
  if (out_w * 3 >= out_h * 4) {  // wider than 4:3: bars left and right
    r.h = out_h;
    r.w = out_h * 4 / 3;
  } else {
    r.w = out_w;
    r.h = out_w * 3 / 4;
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

bool SdlScreen::ensure_texture(int w, int h) {
  if (texture_ && texture_w_ == w && texture_h_ == h) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!texture_) return false;
  texture_w_ = w;
  texture_h_ = h;
  return true;
}

void SdlScreen::draw(const Frame& frame, bool sharp) {
  if (!renderer_ || frame.width <= 0 || frame.height <= 0 || display_lost()) return;
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  SDL_Rect dst = picture_rect(out_w, out_h);
  int ix = std::max(1, dst.w / frame.width), iy = std::max(1, dst.h / frame.height);
  const Frame* src = &frame;
  if (!sharp && (ix > 1 || iy > 1)) {
    expand_frame(frame, ix, iy, expanded_);
    src = &expanded_;
  }
  if (!ensure_texture(src->width, src->height)) return;
  // Repeated to whole multiples, a picture needs the linear filter only for
  // the last fraction of a row or column.
  SDL_SetTextureScaleMode(texture_, sharp ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_UpdateTexture(texture_, nullptr, src->pixels.data(), src->width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlScreen::window_to_screen(int wx, int wy, int width, int height, int& x, int& y) const {
  int win_w = base_.width, win_h = base_.height;
  if (window_) SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_Rect r = picture_rect(win_w, win_h);
  if (r.w <= 0 || r.h <= 0) r = {0, 0, 1, 1};
  x = std::clamp(static_cast<int>(static_cast<int64_t>(wx - r.x) * width / r.w), 0, width - 1);
  y = std::clamp(static_cast<int>(static_cast<int64_t>(wy - r.y) * height / r.h), 0, height - 1);
}

std::string window_title() {
  const char* name = program_invocation_short_name;
  return name && *name ? name : "dospc";
}

bool needs_redraw(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED: return true;
    default: return false;
  }
}

}  // namespace dospc
