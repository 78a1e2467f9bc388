#include "machine/video.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

// Each colour number is its IRGB bits: red, green and blue are AAh where
// their bit is set, and the intensity bit adds 55h to all three. The
// monitor makes colour 6 brown instead of dark yellow by halving its green.
TEST(Video, PcColoursFollowTheirIrgbBits) {
  for (unsigned i = 0; i < 16; ++i) {
    auto level = [i](unsigned bit) { return ((i >> bit) & 1) * 0xAA + ((i >> 3) & 1) * 0x55; };
    uint32_t green = i == 6 ? 0x55 : level(1);
    EXPECT_EQ(kPcColors[i], level(2) << 16 | green << 8 | level(0)) << "colour " << i;
  }
}

// The 320 x 200 modes show four of the sixteen colours; mode 2's palette
// (green, red, brown) has the same brown.
TEST(Video, CgaPaletteTwoTakesThePcColours) {
  Video v;
  v.adapter = Adapter::cga;
  v.set_mode(1, 2);
  for (unsigned n = 0; n < 4; ++n) EXPECT_EQ(v.palette[n], kPcColors[2 * n]) << "colour " << n;
}

}  // namespace
}  // namespace dospc
