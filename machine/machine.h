// The emulated PC: one model of everything the programs can see or change.
// It holds no host code; hosts show it and push input into it, the platform
// layer reads and changes it on the programs' behalf.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/clock.h"
#include "machine/disk.h"
#include "machine/heap.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "machine/printer.h"
#include "machine/text_screen.h"
#include "machine/trace.h"
#include "machine/video.h"

namespace dospc {

constexpr uint16_t kModeRegisterPort = 0x3B8;

struct Machine {
  explicit Machine(bool virtual_time = true) : clock(virtual_time) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Clock clock;
  TextScreen text;
  ConsoleState console;
  Keyboard keyboard;
  Video video;
  std::vector<DiskGeometry> disks;
  Heap heap;
  PrinterPort printer;
  Trace trace;
  // The pointing device (hosts report to it through mouse_moved and
  // mouse_button) and the mouse driver of interrupt 33h, which reads it.
  MouseState mouse;
  MouseDriver mouse_driver{mouse};

  // Display mode control register (port 3B8h). Bit 5 on: attribute bit 7
  // blinks; off: it brightens the background. 29h is the BIOS start value.
  uint8_t mode_register = 0x29;
  // BIOS data byte 0040h:0049h, the current video mode; at start the
  // adapter's text mode (text_bios_mode), which start-up sets.
  uint8_t bios_video_mode = 3;
  // Speaker tone in Hz, 0 when silent.
  int speaker_hz = 0;

  // The hardware side of the mouse, for hosts: the pointer is now at (x, y),
  // a button went down or up (screen pixels as in machine/mouse_driver.h).
  // The driver is interrupted at once: it counts a press and may call the
  // program's event procedure before these return. Reports that change
  // nothing are dropped.
  void mouse_moved(int x, int y) {
    if (x == mouse.x && y == mouse.y) return;
    mouse.x = x;
    mouse.y = y;
    mouse_driver.device_moved();
  }
  void mouse_button(MouseButton b, bool down) {
    bool& held = b == MouseButton::left ? mouse.left : mouse.right;
    if (held == down) return;
    held = down;
    mouse_driver.device_button(b, down);
  }

  // Writes one trace event stamped with the machine time.
  void trace_event(std::string_view ev, std::initializer_list<TraceField> fields = {},
                   TraceWrite when = TraceWrite::now) {
    trace.event(clock.now_ms(), ev, fields, when);
  }
};

}  // namespace dospc
