/*
 * Checks the picture's dot layout, the line walk, the whole-picture operations, clipping and
 * memory accounting against band contents and dot counts. The fixture installs a fake platform,
 * allocates and clears the picture before each test, and releases it afterwards. The memory tests
 * instead build their own fake heap of a given size. set_dots scans the picture row by row, so the
 * expected dot lists are sorted by y, then by x.
 */
#include "prngraph/prngraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "testsupport/fake_host.h"

namespace prngraph {
namespace {

using Dot = std::pair<int, int>;

class PrngraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dospc::testing::install_fake_platform();
    get_buffer();
    // Stops the test at once if the fake heap cannot hold the picture, since every band access
    // below needs it.
    ASSERT_TRUE(buffer_allocated);
    clear_buffer(0);
  }
  void TearDown() override { dispose_buffer(); }

  static std::vector<Dot> set_dots() {
    std::vector<Dot> dots;
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kColumns; ++x)
        if (is_dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y))) dots.emplace_back(x, y);
    return dots;
  }
  static long count_dots() {
    long n = 0;
    for (uint8_t* band : band_table)
      for (int x = 0; x < kBandBytes; ++x) n += __builtin_popcount(band[x]);
    return n;
  }
};

TEST_F(PrngraphTest, DotSitsInItsBandByteAndBit) {
  set_dot(5, 9);
  // Row 9 is band 1, bit 9 % 8 = 1, mask 64; row 1439 is band 179, bit 7, mask 1.
  EXPECT_EQ(band_table[1][5], 64);
  EXPECT_TRUE(is_dot_set(5, 9));
  EXPECT_FALSE(is_dot_set(5, 8));
  EXPECT_EQ(count_dots(), 1);
  set_dot(1439, 1439);
  EXPECT_EQ(band_table[179][1439], 1);
  invert_dot(5, 9);
  invert_dot(5, 8);
  EXPECT_EQ(band_table[1][5], 128);  // only the toggled bit changed
}

TEST_F(PrngraphTest, LinesInvertTheWalkedDots) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Dot> dots;
  };
  // Trace of (2,1) to (0,0): dx is 2, dy is 1 and err starts at 0, so the first step moves only x,
  // to (1, 1). err then becomes 2, and the next step moves y as well, ending at (0, 0).
  const Case cases[] = {
      {4, 4, 4, 4, {{4, 4}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},  // the tie stays on the starting side
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {5, 5, 0, 7, {{4, 5}, {5, 5}, {2, 6}, {3, 6}, {0, 7}, {1, 7}}},
      {1, 0, 0, 3, {{1, 0}, {1, 1}, {0, 2}, {0, 3}}},  // y drives
      {0, 2, 0, 0, {{0, 0}, {0, 1}, {0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    clear_buffer(0);
    draw_line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(set_dots(), c.dots);
  }
}

TEST_F(PrngraphTest, SameLineTwiceRestoresAndLineClearsSetDots) {
  // Any byte pattern works here, because drawing the same line twice toggles each of its dots
  // twice.
  clear_buffer(0x5A);
  draw_line(3, 700, 1400, 20);
  draw_line(3, 700, 1400, 20);
  for (uint8_t* band : band_table)
    for (int x = 0; x < kBandBytes; ++x) ASSERT_EQ(band[x], 0x5A);
  clear_buffer(255);
  // On a full picture the 10 dots of the line become clear: 1440 * 1440 = 2073600, minus 10.
  draw_line(0, 0, 9, 0);
  EXPECT_EQ(count_dots(), 2073600 - 10);
  EXPECT_FALSE(is_dot_set(9, 0));
}

TEST_F(PrngraphTest, ClearAndInvertWholePicture) {
  // Value 128 sets the top row of every band: row 1432 = 8 * 179 is set, row 1433 is not.
  clear_buffer(128);
  EXPECT_TRUE(is_dot_set(7, 1432));
  EXPECT_FALSE(is_dot_set(7, 1433));
  EXPECT_EQ(count_dots(), 180 * 1440);
  clear_buffer(0);
  invert_buffer();
  EXPECT_EQ(count_dots(), 2073600);
  // set_dot on a set dot changes nothing and invert_dot clears (2, 2); the two inversions cancel,
  // leaving one clear dot.
  set_dot(1, 1);
  invert_dot(2, 2);
  invert_buffer();
  invert_buffer();
  EXPECT_EQ(count_dots(), 2073600 - 1);
  EXPECT_FALSE(is_dot_set(2, 2));
}

TEST_F(PrngraphTest, DotsOutsideThePictureLandNowhere) {
  clear_buffer(0);
  const Dot outside[] = {{-1, 0}, {1440, 5}, {32767, 0}, {0, 1440}, {0, -1}, {-32768, -32768},
                         {1439, 1447}, {700, 32767}};
  // Each outside dot, including y = 1447 in band index 180, is written through a spare band and
  // still reads false.
  for (auto [x, y] : outside) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    set_dot(static_cast<int16_t>(x), static_cast<int16_t>(y));
    invert_dot(static_cast<int16_t>(x), static_cast<int16_t>(y));
    set_dot(static_cast<int16_t>(x), static_cast<int16_t>(y));
    EXPECT_FALSE(is_dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y)));
  }
  // Running from -20 to 1500, the diagonal covers the picture's 1440 dots (0,0) to (1439,1439).
  draw_line(-20, -20, 1500, 1500);
  draw_line(32767, 5, -1, 5);     // a span that wraps in 16 bits
  EXPECT_EQ(count_dots(), 1440);  // the diagonal's part inside the picture
}

TEST_F(PrngraphTest, NoPictureMeansNoDots) {
  // Without a picture, the dot operations go to the spare bands and the whole-picture calls return
  // at once.
  dispose_buffer();
  set_dot(3, 3);
  draw_line(0, 0, 100, 50);
  clear_buffer(255);
  invert_buffer();
  EXPECT_FALSE(is_dot_set(3, 3));
  EXPECT_FALSE(buffer_allocated);
}

TEST(PrngraphMemory, ThresholdAndReturnOfMemory) {
  struct Case {
    uint32_t free;
    bool allocated;
  };
  // 259499 is one below kMemoryNeeded; when allocation succeeds, only the 259200 picture bytes
  // leave the heap, and dispose_buffer returns them all.
  for (Case c : {Case{259499, false}, Case{259500, true}, Case{600000, true}}) {
    SCOPED_TRACE(c.free);
    dospc::testing::install_fake_platform();
    dospc::machine().heap = dospc::Heap(c.free);
    get_buffer();
    EXPECT_EQ(buffer_allocated, c.allocated);
    EXPECT_EQ(dospc::heap_available(), c.allocated ? c.free - 259200 : c.free);
    dispose_buffer();
    EXPECT_FALSE(buffer_allocated);
    EXPECT_EQ(dospc::heap_available(), c.free);
    dispose_buffer();  // twice: nothing more is released
    EXPECT_EQ(dospc::heap_available(), c.free);
  }
}

TEST(PrngraphMemory, SecondGetKeepsThePicture) {
  dospc::testing::install_fake_platform();
  get_buffer();
  clear_buffer(0);
  set_dot(10, 10);
  uint32_t free = dospc::heap_available();
  // The second get_buffer returns early: it takes no memory, and the dot stays set.
  get_buffer();
  EXPECT_EQ(dospc::heap_available(), free);
  EXPECT_TRUE(is_dot_set(10, 10));
  dispose_buffer();
}

}  // namespace
}  // namespace prngraph
