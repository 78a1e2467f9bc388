// Hardware services the programs reach at register level: the I/O ports,
// the printer, the BIOS disk service, the mouse driver, the Ctrl-Break
// interrupt and the BIOS data area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/keyboard.h"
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

// A 16-bit program's far address, segment and offset, as it hands data or
// an entry point to a driver in two registers (ES:DX).
struct FarPtr {
  uint16_t segment = 0, offset = 0;
};
// An entry point a driver calls back with a far call, registers loaded.
using FarProcedure = void (*)(Regs& regs);

// The far address of size bytes of program data, so that a driver can read
// them through it. The data must stay where it is for as long as a driver
// may read it (a program's static data does). The same data always gets the
// same address.
FarPtr far_address(const void* data, std::size_t size);
// The far address of an entry point.
FarPtr far_address(FarProcedure entry);

// The mouse driver, interrupt 33h: AX selects the function; AX, BX, CX and
// DX come back (SI, DI and ES are not changed). Functions: 0 reset (AX =
// FFFFh and BX = 2 when a driver is installed; without one no register
// changes), 1 show, 2 hide, 3 position and buttons (BX buttons, CX x, DX y),
// 5 press information for button BX (AX buttons, BX presses since the last
// call, CX, DX where the last one was), 7 and 8 horizontal and vertical
// range CX to DX, 9 graphics pointer shape (BX, CX hot spot, ES:DX the 32
// mask words), 0Ch event procedure (CX condition mask, ES:DX its entry,
// called with AX conditions, BX buttons, CX x, DX y). Other functions
// change nothing. A far address the program never made is ignored (no
// shape change, no event procedure).
//
// Functions 3 and 5 are how a program waits for the mouse, so they are
// polls: once the program has read an unchanged mouse many times in a row,
// every further read lets the host idle and take input, as an empty key
// poll does. Every call is an int33 trace event.
void mouse_driver_call(Regs& regs);

// Interrupt 1Bh, the BIOS's Ctrl-Break interrupt: the vector a program
// reads, keeps and sets. A kept handler is called as a function.
using BreakHandler = Keyboard::BreakHandler;
BreakHandler get_break_vector();
void set_break_vector(BreakHandler handler);

// Writes a byte of memory. Only the BIOS data area's video mode byte
// (0040h:0049h) is modelled; a write elsewhere is traced and otherwise
// ignored.
void poke_byte(uint16_t segment, uint16_t offset, uint8_t value);

}  // namespace dospc
