#include "blinkdemo/blinkdemo.h"

#include <cstdint>
#include <string_view>

#include "foundation/console.h"
#include "foundation/runtime.h"
#include "foundation/services.h"

using namespace dospc;

namespace blinkdemo {
namespace {

constexpr uint16_t mode_control_port = 0x3B8;
constexpr uint8_t blink_on = 0x28;   // video enabled, attribute bit 7 blinks
constexpr uint8_t blink_off = 0x08;  // video enabled, bit 7 brightens the background

// Writes text at column and row in attribute; the attribute stays in force.
void write_at(uint8_t col, uint8_t row, std::string_view text, uint8_t attr) {
  con_goto(col, row);
  con_set_attribute(attr);
  con_write(text);
}

}  // namespace

void blinkdemo_main() {
  con_clear();
  port_out(mode_control_port, blink_on);
  write_at(5, 4, " Heller und/oder blinkender Text", 143);
  write_at(5, 5, " Heller oder blinkender Text", 135);
  write_at(5, 6, " Einfacher inverser Text ", 112);
  write_at(5, 7, " Inverser Text, erst blinkend, dann hell! ", 240);
  write_at(5, 20, " Mit ENTER geht's weiter! ", 1);
  con_read_line();
  port_out(mode_control_port, blink_off);
  write_at(5, 20, " Mit ENTER Blinken wieder einschalten und beenden! ", 112);
  con_read_line();
  port_out(mode_control_port, blink_on);
  program_exit(0);
}

}  // namespace blinkdemo
