#include "landup/landup.h"

#include <cstdint>

#include "foundation/console.h"
#include "foundation/runtime.h"
#include "foundation/services.h"

using namespace dospc;

namespace landup {
namespace {

// Function words for AX, and the BIOS number of the first hard disk.
constexpr uint16_t reset_code = 0x0D00;
constexpr uint16_t parameter_code = 0x0800;
constexpr uint16_t seek_code = 0x0C00;
constexpr uint16_t first_hard_disk = 0x0080;

constexpr const char* title = "LANDUP  HD-Parkprogramm ab C: 88, moz/tarnu";
constexpr const char* disk_line_start = "Parke HD-Nr. ";
constexpr const char* disk_line_end = " OK";
constexpr const char* prompt_first = "Computer abschalten oder ";
constexpr const char* prompt_second = "dreimal <RETURN> dr\x81" "cken ";
constexpr const char* return_mark = "+";
constexpr const char* cancel_message = "Parken abgebrochen. HD's betriebsbereit ";
constexpr const char* eraser = "              ";  // 14 blanks

// Calls the disk service with AX and DX; returns the registers it gave back.
Regs disk_call(uint16_t ax, uint16_t dx, uint16_t cx = 0) {
  Regs regs;
  regs.ax = ax;
  regs.cx = cx;
  regs.dx = dx;
  bios_disk_service(regs);
  return regs;
}

void park_disks() {
  disk_call(reset_code, first_hard_disk);
  int16_t count = static_cast<int16_t>(disk_call(parameter_code, first_hard_disk).dx & 0xFF);
  for (int16_t i = 1; i <= count; ++i) {
    con_write(disk_line_start);
    con_write(' ');
    con_write_int(i);
    con_write(' ');
    uint16_t drive = static_cast<uint16_t>((i - 1) | 0x80);
    Regs parameters = disk_call(parameter_code, drive);
    disk_call(seek_code, drive, parameters.cx);  // heads to the highest cylinder, head 0
    con_write(disk_line_end);
    con_write_line();
  }
}

// Polls until a Return arrives; every other key is dropped without echo, a
// key without a character together with its scan code.
void wait_for_return() {
  for (;;) {
    if (!con_key_pressed()) continue;
    uint8_t ch = con_read_key();
    if (ch == 13) return;
    if (ch == 0) con_read_key();
  }
}

}  // namespace

void landup_main() {
  con_break_check(false);
  con_set_attribute(7);
  con_clear();
  con_write(title);
  con_write_line();
  con_write_line();
  park_disks();
  con_write_line();
  con_write(prompt_first);
  con_write(prompt_second);
  for (int n = 0; n < 3; ++n) {
    wait_for_return();
    con_write(return_mark);
  }
  con_write('\r');
  con_write(cancel_message);
  con_write(eraser);
  con_write('\a');
  con_write_line();
  program_exit(0);
}

}  // namespace landup
