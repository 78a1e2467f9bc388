// BIOS keys for what hosts receive: typed characters and named keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dospc {

// The BIOS key a US keyboard gives for a code page 437 character: its scan
// code and the character (scan code 0 for characters typed by number).
uint16_t bios_key_for_char(uint8_t ch);

// The BIOS key of a named key of the input script ("Enter", "F1", "Up",
// ...). Returns nullopt for unknown names; "Ctrl-Break" is no buffered key
// and is not known here.
std::optional<uint16_t> bios_key_for_name(std::string_view name);

}  // namespace dospc
