// What a picture of the screen shows at a moment, for the hosts that draw
// their picture again only when that changes (the window, the web page).
#pragma once

#include <cstdint>

#include "host/frame.h"
#include "machine/machine.h"

namespace dospc {

constexpr uint64_t kBlinkMs = 267;        // attribute blink: 16 frames of 60 Hz each phase
constexpr uint64_t kCursorBlinkMs = 133;  // the cursor blinks twice as fast

struct ShownScreen {
  bool graphics = false;
  uint64_t text_generation = 0, video_generation = 0;
  bool pointer = false;  // the mouse driver shows its pointer over the picture
  uint64_t pointer_generation = 0;
  uint8_t mode_register = 0;
  int cursor_col = 0, cursor_row = 0;
  BlinkPhase phase;
  bool operator==(const ShownScreen&) const = default;
};

// Works out what the screen shows; whether the text screen has blinking
// cells is looked for again only when the text or the mode register
// changed.
class ScreenWatch {
 public:
  // What the screen shows at now_ms (a clock in milliseconds, for the
  // phases of blinking and cursor).
  ShownScreen wanted(const Machine& m, uint64_t now_ms);
  bool has_blinking(const Machine& m);

 private:
  uint64_t scan_generation_ = UINT64_MAX;
  uint8_t scan_mode_ = 0;
  bool has_blinking_ = false;
};

}  // namespace dospc
