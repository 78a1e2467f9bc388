/*
 * Checks the font's glyphs: visible characters are non-blank and distinct, NUL, space and FFh are
 * blank, DBh is solid, and the box characters' edges join.
 */
#include "machine/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace dospc {
namespace {

// Copies the rows so glyphs compare by value and can go in a set.
std::array<uint8_t, 8> glyph(int ch) {
  const uint8_t* g = font8x8_glyph(static_cast<uint8_t>(ch));
  return {g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
}

bool blank(int ch) { return glyph(ch) == std::array<uint8_t, 8>{}; }

TEST(Font8x8, EveryVisibleCharacterHasItsOwnGlyph) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int ch = 1; ch < 256; ++ch) {
    if (ch == ' ' || ch == 0xFF) continue;
    SCOPED_TRACE(ch);
    EXPECT_FALSE(blank(ch));
    // insert reports false for a glyph already seen, so two characters sharing one glyph fail.
    EXPECT_TRUE(seen.insert(glyph(ch)).second);
  }
  EXPECT_TRUE(blank(0));
  EXPECT_TRUE(blank(' '));
  EXPECT_TRUE(blank(0xFF));
  EXPECT_EQ(glyph(0xDB), (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Font8x8, BoxLinesMeetTheirNeighboursAtTheCellEdges) {
  // A line leaving the cell is single (the two middle pixels) or double
  // (pixels 2 and 5), the same on every edge, so neighbouring cells join.
  const std::set<uint8_t> allowed = {0x00, 0x18, 0x24};
  for (int ch = 0xB3; ch <= 0xDA; ++ch) {
    SCOPED_TRACE(ch);
    std::array<uint8_t, 8> g = glyph(ch);
    uint8_t left = 0, right = 0;
    for (int row = 0; row < 8; ++row) {
      // Builds the left and right edge columns as bytes, top row in bit 7, so they are checked
      // against the same allowed patterns as the top and bottom rows.
      left |= static_cast<uint8_t>(((g[row] >> 7) & 1) << (7 - row));
      right |= static_cast<uint8_t>((g[row] & 1) << (7 - row));
    }
    int arms = 0;
    for (uint8_t edge : {g[0], g[7], left, right}) {
      EXPECT_TRUE(allowed.count(edge)) << std::hex << int(edge);
      arms += edge != 0;
    }
    EXPECT_GE(arms, 2);
  }
}

}  // namespace
}  // namespace dospc
