// A window beside a text host: it opens when the program first shows
// graphics, and from then on shows the machine's screen, the graphics and
// the text that follows, while the text host goes on showing the text in
// the terminal too. Keys and the mouse reach the program through either.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "machine/video.h"

namespace dospc {

// A window is given a new picture at most this often, about 60 a second,
// as the window host's own or as a view beside a text host.
inline constexpr uint64_t kWindowFrameMs = 16;

class GraphicsView {
 public:
  virtual ~GraphicsView() = default;
  // Draws the machine's screen, graphics or text, if it changed (cheap
  // when it did not), and shows the window if it was hidden.
  virtual void show(const Machine& m) = 0;
  // Hides the window (at the program's end).
  virtual void hide() = 0;
  // Takes input that reaches the program through the view (a window's keys
  // and mouse) into the machine, and keeps the window's picture up to date.
  virtual void pump(Machine&) {}
  // Why the view can show nothing any more (its display went away), or
  // nullopt. The text host then ends the program with kDisplayLostExitCode
  // and says why once it has given the terminal back.
  virtual std::optional<std::string> lost() { return std::nullopt; }
};

struct WindowViewOptions {
  int scale = 0;             // the window's magnification; 0 fits the display
  std::string snapshot_dir;  // where the screenshot key writes; empty: none
  Adapter adapter = Adapter::vga;  // sizes the window for the adapter's text screen
};

// Opens a window view when a display can be opened and the window support
// is built; nullptr otherwise, with the reason in why where there is one to
// tell (a display that gives no window, a module that cannot be loaded; no
// display at all is the usual case in a terminal and has none).
std::unique_ptr<GraphicsView> open_window_view(const WindowViewOptions& options, std::string& why);

}  // namespace dospc
