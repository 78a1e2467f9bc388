// One SDL window that shows a picture in a 4:3 frame, as the window host
// and the window view beside a text host both use it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/frame.h"
#include "host/window/window_render.h"

namespace dospc {

// The picture's frame inside the window is 4:3, like the monitor, whatever
// the mode's pixels are; this is its usual size at magnification 1
// (window_frame_size gives each adapter's).
constexpr int kWindowBaseWidth = 640;
constexpr int kWindowBaseHeight = 480;

// One window showing a Frame scaled into a 4:3 frame, letterboxed when the
// user resizes it. Not copyable.
class SdlScreen {
 public:
  SdlScreen() = default;
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Creates the window (hidden when !visible), base times scale in size;
  // scale 0 fits it to the display. Returns false and sets error when SDL
  // cannot make it.
  bool open(const std::string& title, int scale, bool visible, std::string& error,
            FrameSize base = {});
  bool is_open() const { return window_ != nullptr; }
  void show();
  void hide();
  bool shown() const { return shown_; }
  uint32_t window_id() const;

  // Shows frame in the window now. sharp scales it to the 4:3 frame with
  // the nearest pixel (text stays crisp); otherwise it is repeated to whole
  // multiples and only the last fraction is blended.
  void draw(const Frame& frame, bool sharp = false);
  // Shows or hides the desktop's pointer while it is over the window.
  void show_desktop_pointer(bool show);
  // Sets the window's title; title() reads it.
  void set_title(const std::string& title);
  std::string title() const;
  // The emulated screen position under window point (wx, wy): screen
  // pixels of a width x height screen, clamped to it.
  void window_to_screen(int wx, int wy, int width, int height, int& x, int& y) const;

 private:
  SDL_Rect picture_rect(int out_w, int out_h) const;
  bool ensure_texture(int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool shown_ = false;
  bool desktop_pointer_ = true;
  FrameSize base_;
  Frame expanded_;
};

// The window's usual title: the program's name.
std::string window_title();

// Whether the event asks for the picture to be drawn again (uncovered,
// shown, resized).
bool needs_redraw(const SDL_Event& e);

}  // namespace dospc
