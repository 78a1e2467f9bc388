/*
 * Runs the interrupt 33h driver over the device state: positions are clamped into the program's
 * ranges, presses are counted per button, and changes raise conditions that reach the program's
 * event procedure through a queue. A generation counter goes up whenever position, ranges, shape,
 * visibility or a reset change what the pointer shows. Events raised while the procedure runs wait
 * in the queue, so procedure calls never nest.
 */
#include "machine/mouse_driver.h"

#include <utility>

namespace dospc {
namespace {

// The standard pointer drawn as art: '.' leaves the screen as it is, 'B'
// is black, 'W' white.
constexpr const char* kStandardArt[16] = {
    "B...............", "BB..............", "BWB.............", "BWWB............",
    "BWWWB...........", "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........",
    "BWWWWWWWB.......", "BWWWWBBBBB......", "BWWBWB..........", "BWB.BWB.........",
    "BB...BWB........", "B.....BWB.......", ".......BB.......", "................",
};

PointerShape shape_from_art(const char* const (&art)[16]) {
  PointerShape s;
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) {
      // Column 0 is the mask's top bit; '.' keeps the screen pixel, 'W' sets a cursor bit, and 'B'
      // leaves both masks clear.
      uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      if (art[row][col] == '.') s.screen_mask[row] |= bit;
      if (art[row][col] == 'W') s.cursor_mask[row] |= bit;
    }
  return s;
}

uint16_t pressed_condition(MouseButton b, bool down) {
  using namespace mouse_condition;
  if (b == MouseButton::left) return down ? kLeftPressed : kLeftReleased;
  return down ? kRightPressed : kRightReleased;
}

}  // namespace

const PointerShape& standard_pointer() {
  static const PointerShape shape = shape_from_art(kStandardArt);
  return shape;
}

void MouseDriver::device_moved() {
  if (!installed) return;
  quiet_reads_ = 0;
  // A device move outside the range leaves the clamped position unchanged, so no move is raised.
  if (x() == last_x_ && y() == last_y_) return;  // held at the edge of a range
  last_x_ = x();
  last_y_ = y();
  ++generation_;
  raise(mouse_condition::kMoved);
}

void MouseDriver::device_button(MouseButton b, bool down) {
  if (!installed) return;
  quiet_reads_ = 0;
  if (down) {
    PressInfo& p = presses_[b == MouseButton::left ? 0 : 1];
    ++p.count;
    p.x = x();
    p.y = y();
  }
  raise(pressed_condition(b, down));
}

void MouseDriver::reset(int screen_width, int screen_height) {
  // -1 is hidden; show and hide count up and down, and the pointer shows only at 0.
  show_count_ = -1;
  shape_ = standard_pointer();
  event_mask_ = 0;
  event_procedure_ = nullptr;
  pending_.clear();
  x_range_ = {0, screen_width - 1};
  y_range_ = {0, screen_height - 1};
  presses_ = {};
  // The next device report compares against the position clamped into the new ranges.
  last_x_ = x();
  last_y_ = y();
  in_use_ = true;
  ++generation_;
}

void MouseDriver::show() {
  if (show_count_ < 0 && ++show_count_ == 0) ++generation_;
}

void MouseDriver::hide() {
  // Hides always count down, so two hides need two shows; only leaving 0 changes what is seen.
  if (show_count_-- == 0) ++generation_;
}

int MouseDriver::x() const { return clamp(device_.x, x_range_); }
int MouseDriver::y() const { return clamp(device_.y, y_range_); }

uint16_t MouseDriver::buttons() const {
  return static_cast<uint16_t>((device_.left ? 1 : 0) | (device_.right ? 2 : 0));
}

MouseDriver::PressInfo MouseDriver::take_presses(int button) {
  if (button != 0 && button != 1) return {};
  // Hands back the count and the last press position, then zeroes the count but keeps the
  // position.
  return std::exchange(presses_[button], PressInfo{0, presses_[button].x, presses_[button].y});
}

void MouseDriver::set_x_range(int least, int greatest) {
  if (least > greatest) std::swap(least, greatest);
  x_range_ = {least, greatest};
  // The clamped position may jump with the new range; updating last_x_ keeps that jump from being
  // reported as a move.
  last_x_ = x();
  ++generation_;
}

void MouseDriver::set_y_range(int least, int greatest) {
  if (least > greatest) std::swap(least, greatest);
  y_range_ = {least, greatest};
  last_y_ = y();
  ++generation_;
}

void MouseDriver::set_shape(const PointerShape& shape) {
  shape_ = shape;
  ++generation_;
}

void MouseDriver::set_event_procedure(uint16_t mask, EventProcedure procedure) {
  event_mask_ = mask;
  event_procedure_ = std::move(procedure);
  pending_.clear();
}

void MouseDriver::raise(uint16_t condition) {
  if (!(condition & event_mask_) || !event_procedure_) return;
  pending_.push_back(Event{condition, buttons(), x(), y()});
  if (!in_procedure_) deliver_pending();
}

void MouseDriver::deliver_pending() {
  in_procedure_ = true;
  // Also when the procedure ends the program: the flag must not stay set.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_procedure_};
  while (!pending_.empty() && event_procedure_) {
    Event e = pending_.front();
    pending_.pop_front();
    // The procedure may replace or clear event_procedure_, and set_event_procedure also empties
    // the queue; the copy keeps the running procedure alive, and the loop condition stops once it
    // is cleared.
    EventProcedure procedure = event_procedure_;  // the call may reset the driver
    procedure(e.conditions, e.buttons, e.x, e.y);
  }
}

}  // namespace dospc
