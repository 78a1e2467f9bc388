// A place beside a text host where the graphics screen is shown: a window
// when a display can be opened, or the terminal itself.
#pragma once

#include <cstdint>
#include <memory>

#include "machine/machine.h"

namespace dospc {

// A window is given a new picture at most this often, about 60 a second,
// as the window host's own or as a view beside a text host.
inline constexpr uint64_t kWindowFrameMs = 16;

class GraphicsView {
 public:
  virtual ~GraphicsView() = default;
  // Draws the machine's graphics screen (called while graphics is on).
  virtual void show(const Machine& m) = 0;
  // Graphics went off: the view closes or gives the screen back to text.
  virtual void hide() = 0;
  // Takes input that reaches the program through the view (a window's keys
  // and mouse) into the machine.
  virtual void pump(Machine&) {}
};

// Opens a window view when a display can be opened and the window support
// is built; nullptr otherwise, with the reason in why where there is one to
// tell (a display that gives no window, a module that cannot be loaded; no
// display at all is the usual case in a terminal and has none). scale 0 fits
// the window to the display.
std::unique_ptr<GraphicsView> open_window_view(int scale, std::string& why);

}  // namespace dospc
