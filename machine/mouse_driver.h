// The mouse of the emulated PC: the pointing device (where the pointer is,
// which buttons are held) and the mouse driver that DOS programs reach
// through interrupt 33h. The driver keeps what the programs set (show
// counter, ranges, pointer shape, event procedure) and counts the presses
// the device reports.
//
// Two sides meet here:
// - Hosts are the hardware. They report the pointer and its buttons with
//   Machine::mouse_moved and Machine::mouse_button (machine/machine.h), which
//   update the device and interrupt the driver, so the event procedure runs
//   inside the host's pump that delivered the change. Positions are screen
//   pixels of the graphics mode shown, or in text mode 8 x 8 pixels per
//   character cell (column 41, row 13 is x = 320, y = 96).
// - The platform's interrupt 33h (mouse_driver_call in foundation/services.h)
//   turns the programs' register calls into the driver functions below and
//   writes the int33 trace event.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

namespace dospc {

enum class MouseButton { left, right };

// The pointing device as the hardware reports it.
struct MouseState {
  int x = 0, y = 0;  // screen pixels, see above
  bool left = false, right = false;
};

// A 16 x 16 graphics pointer. Row r of each mask is word r, top row first;
// bit 15 (8000h) is the leftmost pixel. A screen pixel under the pointer is
// shown as (pixel AND screen-mask bit) XOR cursor-mask bit.
struct PointerShape {
  std::array<uint16_t, 16> screen_mask{};  // the AND mask
  std::array<uint16_t, 16> cursor_mask{};  // the XOR mask
  int hot_x = 0, hot_y = 0;                // the shape's pixel that sits at the position
};

// The driver's own pointer after a reset: an arrow pointing up and left.
const PointerShape& standard_pointer();

// Condition bits of the event procedure (function 0Ch).
namespace mouse_condition {
constexpr uint16_t kMoved = 1, kLeftPressed = 2, kLeftReleased = 4;
constexpr uint16_t kRightPressed = 8, kRightReleased = 16;
}  // namespace mouse_condition

class MouseDriver {
 public:
  // Called by the driver on the events of its condition mask with the
  // conditions that occurred, the buttons held (bit 0 left, bit 1 right)
  // and the position.
  using EventProcedure = std::function<void(uint16_t conditions, uint16_t buttons, int x, int y)>;

  // What function 5 reports for one button.
  struct PressInfo {
    uint16_t count = 0;  // presses since the last function 5 for the button
    int x = 0, y = 0;    // position at the last of them
  };

  // The driver reads the device it is given; the device must outlive it.
  explicit MouseDriver(const MouseState& device) : device_(device) {}
  MouseDriver(const MouseDriver&) = delete;
  MouseDriver& operator=(const MouseDriver&) = delete;

  // False when no driver is installed (DOSPC_MOUSE=none): interrupt 33h
  // then changes no register, and the device's reports are not counted.
  bool installed = true;

  // The hardware's interrupts, through Machine::mouse_moved and
  // Machine::mouse_button after the device state has changed. A press
  // counts for function 5; the event procedure is called if the mask asks
  // for the event. A procedure is never re-entered: an event that happens
  // while it runs (it may wait and so let the host deliver more input) is
  // queued and delivered, in order, as soon as the running call returns.
  void device_moved();
  void device_button(MouseButton b, bool down);

  // Function 0: back to the defaults for a screen of width x height pixels:
  // pointer hidden, the standard shape, no event procedure, ranges over the
  // whole screen, press counts zero.
  void reset(int screen_width, int screen_height);
  // Functions 1 and 2: the pointer is visible once shows have balanced the
  // hides before them (the counter never goes above visible).
  void show();
  void hide();
  // Function 3: position (the device's, kept within the ranges) and the
  // buttons held, bit 0 left, bit 1 right.
  int x() const;
  int y() const;
  uint16_t buttons() const;
  // Function 5: the button's presses since the last call for it, which sets
  // its count to zero. Button 0 is the left, 1 the right; any other number
  // reports nothing.
  PressInfo take_presses(int button);
  // Functions 7 and 8: the position stays within least..greatest (swapped
  // when given the wrong way round).
  void set_x_range(int least, int greatest);
  void set_y_range(int least, int greatest);
  // Function 9: the shape is copied and used from now on.
  void set_shape(const PointerShape& shape);
  // Function 0Ch: the procedure and the conditions (mouse_condition bits)
  // it is called on. An empty procedure or mask 0 calls nothing.
  void set_event_procedure(uint16_t mask, EventProcedure procedure);

  // Whether a program has reset the driver (function 0), the first thing a
  // program that uses the mouse does. A host that has to ask for the
  // mouse's reports (a terminal) asks from then on.
  bool in_use() const { return in_use_; }

  // What the hosts draw.
  bool visible() const { return installed && show_count_ == 0; }
  const PointerShape& shape() const { return shape_; }
  // Changes whenever the pointer as drawn changes (position, visibility,
  // shape), so that a host knows when to draw it again.
  uint64_t generation() const { return generation_; }

  // Reads of position or buttons since the device last reported a change;
  // the platform tells a program that waits for the mouse by it.
  uint64_t quiet_reads() const { return quiet_reads_; }
  void count_read() { ++quiet_reads_; }

 private:
  struct Event {
    uint16_t conditions, buttons;
    int x, y;
  };
  struct Range {
    int least = 0, greatest = 0;
  };

  static int clamp(int v, Range r) { return v < r.least ? r.least : v > r.greatest ? r.greatest : v; }
  void raise(uint16_t condition);
  void deliver_pending();

  const MouseState& device_;
  int show_count_ = -1;  // 0 visible, below 0 hidden
  Range x_range_{0, 639}, y_range_{0, 199};
  std::array<PressInfo, 2> presses_{};
  PointerShape shape_ = standard_pointer();
  uint16_t event_mask_ = 0;
  EventProcedure event_procedure_;
  std::deque<Event> pending_;
  bool in_procedure_ = false;
  bool in_use_ = false;
  int last_x_ = 0, last_y_ = 0;  // position at the last device report
  uint64_t generation_ = 0;
  uint64_t quiet_reads_ = 0;
};

}  // namespace dospc
