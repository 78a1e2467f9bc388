// The graphics device drivers that a graphics program carries inside it, so
// that no driver file is needed on disk, and their registration with the
// graphics platform just before graphics starts.
#pragma once

#include <array>
#include <string_view>

namespace dospc {

// What differs between the programs that link this module: the display
// names of the five drivers (CGA/MCGA, EGA/VGA, Hercules, AT&T, PC 3270, in
// registration order) and the message written straight after a name.
struct GfxDriverTexts {
  std::array<std::string_view, 5> names;
  std::string_view message;
};

// Defined by each program that links the module: its own texts.
const GfxDriverTexts& gfxdriver_texts();

// Registers the five built-in driver images in order. Returns only when all
// were accepted; otherwise reports the refused one and ends the program.
void register_builtin_drivers();

// Writes the display name, the program's message and a line end on the
// console and ends the program with exit code 1.
[[noreturn]] void report_missing_driver(std::string_view name);

}  // namespace dospc
