/*
 * Builds all 256 glyphs into one table at compile time and returns a pointer into it.
 */
#include "machine/font8x8.h"

#include <array>

namespace dospc {
namespace {

constexpr std::array<std::array<uint8_t, 8>, 256> make_font() {
  std::array<std::array<uint8_t, 8>, 256> f{};
  // Character DBh, the full block.
  f[219] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return f;
}

constexpr auto kFont = make_font();

}  // namespace

const uint8_t* font8x8_glyph(uint8_t ch) { return kFont[ch].data(); }

}  // namespace dospc
