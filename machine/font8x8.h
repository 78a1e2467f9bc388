// The adapters' built-in 8 x 8 character set for code page 437, as in a
// character ROM: 8 bytes a character, top row first, bit 7 the leftmost
// pixel. Our own design.
#pragma once

#include <cstdint>

namespace dospc {

// The 8 rows of character ch.
const uint8_t* font8x8_glyph(uint8_t ch);

}  // namespace dospc
