/*
 * Register-level services that forward to the shared machine: port writes, printer bytes that
 * overflow the inline lane, the Ctrl-Break vector, memory pokes and the BIOS disk interrupt. Each
 * function fetches machine() at the call. Only a mode register write and a poke of the BIOS video
 * mode address change machine state; other ports and addresses are only traced.
 */
#include "foundation/services.h"

#include "foundation/platform.h"

namespace dospc {

void port_out(uint16_t port, uint8_t value) {
  Machine& m = machine();
  m.trace_event("port", {trace_num("port", port), trace_num("value", value)});
  if (port == kModeRegisterPort) {
    m.mode_register = value;
    // A new mode changes how the text screen looks, so its generation is advanced before the host
    // is asked to present.
    ++m.text.generation;
    platform_present();
  }
}

void printer_put_byte_slow(uint8_t b) {
  Machine& m = machine();
  // While no job has ended, the lane is opened again so that the following bytes take the inline
  // store; nothing is traced.
  if (!m.printer.put_byte(b)) {
    m.printer.open_lane();
    return;
  }
  // A form feed ended a print job: hand it on now, so that a spooler or a
  // command sees whole pages as they are finished.
  m.printer.end_job();
  m.trace_event("print", {trace_num("bytes", static_cast<long long>(m.printer.take_unreported()))});
}

BreakHandler get_break_vector() { return machine().keyboard.break_vector(); }

void set_break_vector(BreakHandler handler) { machine().keyboard.set_break_vector(handler); }

void poke_byte(uint16_t segment, uint16_t offset, uint8_t value) {
  Machine& m = machine();
  m.trace_event("poke", {trace_num("segment", segment), trace_num("offset", offset),
                         trace_num("value", value)});
  constexpr uint32_t kBiosVideoMode = 0x0449;  // 0040h:0049h
  // Segment times 16 plus offset: 0040h:0049h gives 400h + 49h = 449h, and 0000h:0449h reaches the
  // same byte.
  if ((static_cast<uint32_t>(segment) << 4) + offset == kBiosVideoMode) m.bios_video_mode = value;
}

void bios_disk_service(Regs& regs) {
  Machine& m = machine();
  // Only AX, CX and DX go to the disk service, with the carry cleared before the call.
  DiskRegs disk{regs.ax, regs.cx, regs.dx, false};
  // A copy of the registers as they came in, so the trace shows them after regs is overwritten.
  Regs in = regs;
  disk_service(m.disks, disk);
  regs.ax = disk.ax;
  regs.cx = disk.cx;
  regs.dx = disk.dx;
  regs.carry = disk.carry;
  m.trace_event("int13", {trace_obj("in", {{"ax", in.ax}, {"cx", in.cx}, {"dx", in.dx}}),
                          trace_obj("out", {{"ax", regs.ax}, {"cx", regs.cx}, {"dx", regs.dx}})});
}

}  // namespace dospc
