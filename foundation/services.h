// Hardware services the programs reach at register level: the I/O ports,
// the printer, and the BIOS disk service.
#pragma once

#include <cstdint>

#include "machine/printer.h"

namespace dospc {

// The 16-bit registers of a software interrupt call.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0;
  bool carry = false;
};

// Writes one byte to an I/O port. Port 3B8h is the display mode control
// register; writes to other ports are traced and otherwise ignored.
void port_out(uint16_t port, uint8_t value);

// Sends one byte, unchanged, to the printer. A print-out is a quarter of a
// million calls, so the bytes of a bit image take the inline lane: a store
// and a pointer step.
void printer_put_byte_slow(uint8_t b);
inline void printer_put_byte(uint8_t b) {
  PrinterLane& lane = g_printer_lane;
  if (lane.next != lane.end) {
    *lane.next++ = b;
    return;
  }
  printer_put_byte_slow(b);
}

// The BIOS disk service, interrupt 13h: AX, CX and DX in and out.
void bios_disk_service(Regs& regs);

}  // namespace dospc
