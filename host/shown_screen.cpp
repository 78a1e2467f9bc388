/*
 * Gathers the state that decides what a redrawn picture would show, so that a host can compare two
 * ShownScreen values and redraw only when they differ.
 */
#include "host/shown_screen.h"

#include "host/pointer.h"
#include "host/text_render.h"

namespace dospc {

ShownScreen ScreenWatch::wanted(const Machine& m, uint64_t now_ms) {
  ShownScreen s;
  s.graphics = m.video.graphics_on;
  if (s.graphics) {
    s.video_generation = m.video.generation;
    s.pointer = pointer_shown(m);
    if (s.pointer) s.pointer_generation = m.mouse_driver.generation();
    return s;
  }
  s.text_generation = m.text.generation;
  s.mode_register = m.mode_register;
  s.cursor_col = m.text.cursor_col;
  s.cursor_row = m.text.cursor_row;
  // With no blinking cells, the blink phase stays visible, so such a text screen does not change
  // every 267 ms.
  s.phase.blink_visible = !has_blinking(m) || (now_ms / kBlinkMs) % 2 == 0;
  s.phase.cursor_visible = (now_ms / kCursorBlinkMs) % 2 == 0;
  return s;
}

bool ScreenWatch::has_blinking(const Machine& m) {
  if (scan_generation_ != m.text.generation || scan_mode_ != m.mode_register) {
    has_blinking_ = text_has_blinking_cells(m);
    scan_generation_ = m.text.generation;
    scan_mode_ = m.mode_register;
  }
  return has_blinking_;
}

}  // namespace dospc
