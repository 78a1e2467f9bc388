/*
 * Checks cut_square on small pictures built here: whole blocks of the square come through byte for
 * byte while the frame around it stays out, a black and white half-tone averages in linear light,
 * and an even colour keeps its exact bytes at ratios both below and above one.
 */
#include "tools/icon/icon.h"

#include <gtest/gtest.h>

namespace dospc::icon {
namespace {

// Every pixel gets the same three bytes, appended row by row, so pixels ends with width * height *
// 3 bytes.
Rgb filled(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  Rgb picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.pixels.insert(picture.pixels.end(), {r, g, b});
  return picture;
}

void set(Rgb& picture, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
  p[0] = r, p[1] = g, p[2] = b;
}

std::vector<uint8_t> pixel(const Rgb& icon, int x, int y) {
  const uint8_t* p = &icon.pixels[(static_cast<std::size_t>(y) * icon.width + x) * 3];
  return {p[0], p[1], p[2]};
}

TEST(Icon, WholeBlocksOfTheSquareKeepTheirColours) {
  // A grey frame around the square at (2, 1): four 2 x 2 blocks, red,
  // green, blue and white.
  Rgb picture = filled(7, 6, 90, 90, 90);
  const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Picks the colour of the 2 x 2 block holding (x, y): at x 3, y 1 the index is 0 * 2 + 1,
      // green.
      const uint8_t* c = colours[(y / 2) * 2 + x / 2];
      set(picture, 2 + x, 1 + y, c[0], c[1], c[2]);
    }
  const Rgb icon = cut_square(picture, 2, 1, 4, 2);
  ASSERT_EQ(2, icon.width);
  ASSERT_EQ(2, icon.height);
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0}), pixel(icon, 0, 0));
  EXPECT_EQ((std::vector<uint8_t>{0, 255, 0}), pixel(icon, 1, 0));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255}), pixel(icon, 0, 1));
  EXPECT_EQ((std::vector<uint8_t>{255, 255, 255}), pixel(icon, 1, 1));
}

TEST(Icon, HalfToneBecomesTheGreyOfHalfTheLight) {
  Rgb picture = filled(4, 4, 0, 0, 0);
  // Row y is white from x = y & 1 on, in steps of 2: a checkerboard with 8 white dots of the 16.
  for (int y = 0; y < 4; ++y)
    for (int x = (y & 1); x < 4; x += 2) set(picture, x, y, 255, 255, 255);
  // Half the light is sRGB 188, not the 128 of averaging the bytes.
  EXPECT_EQ((std::vector<uint8_t>{188, 188, 188}), pixel(cut_square(picture, 0, 0, 4, 1), 0, 0));
}

TEST(Icon, AnyRatioKeepsAnEvenColourEven) {
  const Rgb picture = filled(9, 9, 40, 120, 200);
  for (int size : {1, 2, 4, 5, 7, 16}) {  // smaller and larger than the square of 7
    SCOPED_TRACE(size);
    const Rgb icon = cut_square(picture, 2, 2, 7, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) ASSERT_EQ((std::vector<uint8_t>{40, 120, 200}), pixel(icon, x, y));
  }
}

}  // namespace
}  // namespace dospc::icon
