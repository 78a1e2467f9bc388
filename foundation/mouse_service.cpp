// Interrupt 33h: the programs' register calls to the machine's mouse
// driver, and the far addresses through which they hand it a pointer shape
// and an event procedure.

#include <cstring>
#include <vector>

#include "foundation/platform.h"
#include "foundation/services.h"

namespace dospc {
namespace {

// What a far address stands for: a block of data or an entry point.
struct FarTarget {
  const void* data = nullptr;
  std::size_t size = 0;
  FarProcedure entry = nullptr;
};

// Far addresses are handed out one segment each, from here on.
constexpr uint16_t kFirstSegment = 0x1000;

std::vector<FarTarget>& far_targets() {
  static std::vector<FarTarget> targets;
  return targets;
}

FarPtr far_address_of(const FarTarget& target) {
  std::vector<FarTarget>& targets = far_targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    FarTarget& t = targets[i];
    if (t.data == target.data && t.entry == target.entry) {
      // The same data keeps its address; a longer block widens what it covers.
      if (target.size > t.size) t.size = target.size;
      return {static_cast<uint16_t>(kFirstSegment + i), 0};
    }
  }
  targets.push_back(target);
  return {static_cast<uint16_t>(kFirstSegment + targets.size() - 1), 0};
}

const FarTarget* far_target(FarPtr p) {
  std::vector<FarTarget>& targets = far_targets();
  if (p.segment < kFirstSegment || std::size_t{p.segment} - kFirstSegment >= targets.size()) return nullptr;
  return &targets[p.segment - kFirstSegment];
}

// The size bytes at p, or nullptr when p does not address that much data.
const uint8_t* far_data(FarPtr p, std::size_t size) {
  const FarTarget* t = far_target(p);
  if (!t || !t->data || std::size_t{p.offset} + size > t->size) return nullptr;
  return static_cast<const uint8_t*>(t->data) + p.offset;
}

FarProcedure far_entry(FarPtr p) {
  const FarTarget* t = far_target(p);
  return t && p.offset == 0 ? t->entry : nullptr;
}

// A program that reads the mouse this many times in a row without a change
// is waiting for it. Fewer reads are a scan (cursoredit tests its 256 grid
// cells with one read each after a press); a scan runs at full speed and
// takes no input in between, as a real program's scan outran the hand.
constexpr uint64_t kWaitingReads = 1000;

void poll(Machine& m) {
  if (m.mouse_driver.quiet_reads() >= kWaitingReads) platform_idle();
  m.mouse_driver.count_read();
}

// The screen the driver adopts at a reset, from the BIOS video mode byte: a
// text mode is 640 x 200 (8 x 8 pixels a cell); any other mode is the
// graphics screen shown.
void reset_driver(Machine& m) {
  uint8_t mode = m.bios_video_mode;
  bool text = mode <= 3 || mode == 7;
  if (text || !m.video.graphics_on) m.mouse_driver.reset(640, 200);
  else m.mouse_driver.reset(m.video.width, m.video.height);
}

// The 32 mask words as the program stored them, screen mask first.
PointerShape shape_at(const uint8_t* words, int16_t hot_x, int16_t hot_y) {
  PointerShape shape;
  std::memcpy(shape.screen_mask.data(), words, 32);
  std::memcpy(shape.cursor_mask.data(), words + 32, 32);
  shape.hot_x = hot_x;
  shape.hot_y = hot_y;
  return shape;
}

// The driver's far call of the program's entry point on an event.
MouseDriver::EventProcedure far_call_of(FarProcedure entry) {
  return [entry](uint16_t conditions, uint16_t buttons, int x, int y) {
    Machine& m = machine();
    if (m.trace.enabled())
      m.trace_event("mouse_event", {trace_num("conditions", conditions), trace_num("buttons", buttons),
                                    trace_num("x", x), trace_num("y", y)});
    Regs regs;
    regs.ax = conditions;
    regs.bx = buttons;
    regs.cx = static_cast<uint16_t>(x);
    regs.dx = static_cast<uint16_t>(y);
    entry(regs);
  };
}

void run_function(Machine& m, Regs& r) {
  MouseDriver& d = m.mouse_driver;
  switch (r.ax) {
    case 0x00:
      reset_driver(m);
      r.ax = 0xFFFF;
      r.bx = 2;  // buttons
      break;
    case 0x01:
    case 0x02: {
      // Only a change of what is shown is worth a new picture: a program
      // that hides the pointer around each drawing nests the calls.
      uint64_t before = d.generation();
      if (r.ax == 0x01) d.show();
      else d.hide();
      if (d.generation() != before) platform_present();
      break;
    }
    case 0x03:
      r.bx = d.buttons();
      r.cx = static_cast<uint16_t>(d.x());
      r.dx = static_cast<uint16_t>(d.y());
      break;
    case 0x05: {
      MouseDriver::PressInfo info = d.take_presses(r.bx);
      r.ax = d.buttons();
      r.bx = info.count;
      r.cx = static_cast<uint16_t>(info.x);
      r.dx = static_cast<uint16_t>(info.y);
      break;
    }
    case 0x07: d.set_x_range(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx)); break;
    case 0x08: d.set_y_range(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx)); break;
    case 0x09:
      if (const uint8_t* words = far_data({r.es, r.dx}, 64)) {
        d.set_shape(shape_at(words, static_cast<int16_t>(r.bx), static_cast<int16_t>(r.cx)));
        platform_present();
      }
      break;
    case 0x0C:
      if (FarProcedure entry = far_entry({r.es, r.dx})) d.set_event_procedure(r.cx, far_call_of(entry));
      else d.set_event_procedure(0, nullptr);
      break;
    default: break;
  }
}

}  // namespace

FarPtr far_address(const void* data, std::size_t size) { return far_address_of({data, size, nullptr}); }

FarPtr far_address(FarProcedure entry) { return far_address_of({nullptr, 0, entry}); }

void mouse_driver_call(Regs& regs) {
  Machine& m = machine();
  Regs in = regs;
  // A read is a poll whether a driver answers or not: a program that waits
  // on the mouse without a driver must still let time pass and take input.
  if (regs.ax == 0x03 || regs.ax == 0x05) poll(m);
  if (m.mouse_driver.installed) run_function(m, regs);
  if (!m.trace.enabled()) return;
  // A program that waits for the mouse calls the driver thousands of times a
  // second; its lines go out with the next other event (or within 100 ms).
  m.trace_event("int33",
                {trace_obj("in", {{"ax", in.ax}, {"bx", in.bx}, {"cx", in.cx}, {"dx", in.dx}}),
                 trace_obj("out", {{"ax", regs.ax}, {"bx", regs.bx}, {"cx", regs.cx},
                                   {"dx", regs.dx}})},
                TraceWrite::with_next);
}

}  // namespace dospc
