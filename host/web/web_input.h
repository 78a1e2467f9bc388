// What the page hands the program: keys, Ctrl-Break and the mouse, queued
// in the order the browser gave them until the program polls. The browser
// may deliver a press and its release between two polls; the queue hands
// at most one button change to the machine per poll, so a program that
// reads the buttons' state sees every change, however quick the click.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "machine/machine.h"

namespace dospc {

struct WebInput {
  enum class Kind { key, ctrl_break, move, button };
  Kind kind = Kind::key;
  uint16_t key = 0;  // the BIOS key word, for key
  // For move: the position in the canvas's pixels, out of a canvas of
  // width x height (text: the adapter's cells; graphics: the mode's pixels).
  int x = 0, y = 0, width = 1, height = 1;
  MouseButton button = MouseButton::left;  // for button
  bool down = false;
};

class WebInputQueue {
 public:
  void push(const WebInput& input) {
    queue_.push_back(input);
    ++received_;
  }
  bool empty() const { return queue_.empty(); }
  // How much input the page has handed over, and how much of it reached
  // the machine: equal once everything was taken.
  uint64_t received() const { return received_; }
  uint64_t taken() const { return received_ - queue_.size(); }

  // Hands the waiting input to the machine in order, up to and including
  // the first button change. Returns whether anything was taken.
  bool take(Machine& m);

 private:
  std::deque<WebInput> queue_;
  uint64_t received_ = 0;
};

// The BIOS key for a key the page names: a character typed ("a", "ä", as
// UTF-8; control characters 1 to 26 for Ctrl with a letter), or a key of
// the input script's names ("Enter", "Esc", "F1", "Up", ...). With Shift,
// Ctrl or Alt a function key gives the PC's shifted scan codes, and
// Shift-Tab the back tab. Returns nullopt for keys the PC keyboard lacks or
// characters that code page 437 lacks.
enum WebKeyModifier : unsigned { kWebShift = 1, kWebCtrl = 2, kWebAlt = 4 };
std::optional<uint16_t> web_bios_key(std::string_view name, unsigned modifiers);

// The machine's mouse position for a point on the canvas: the mode's pixels
// on a graphics screen, 8 x 8 pixels a text cell on a text screen.
void web_pointer_position(const Machine& m, const WebInput& move, int& x, int& y);

}  // namespace dospc
