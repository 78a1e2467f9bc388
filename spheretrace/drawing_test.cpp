#include "spheretrace/drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/platform.h"
#include "spheretrace/real_lanes.h"
#include "spheretrace/scene.h"
#include "spheretrace/spans.h"
#include "spheretrace/test_scene.h"

namespace spheretrace {
namespace {

using testing::SceneValues;

class DrawingTest : public ::testing::Test {
 protected:
  // Draws the scene in VGA 640 x 480, a key typed ahead to end the wait.
  void draw(const SceneValues& v) {
    dospc::testing::FakeHost& host = testing::start_vga_graphics();
    testing::set_scene(v);
    prepare_scene();
    dospc::testing::type_keys("x");
    EXPECT_EQ(0, dospc::testing::run_as_program(draw_picture));
    beeps_ = host.beeps;
  }

  // Whether screen row y is set from picture column a to b.
  bool solid(int y, int a, int b) const {
    for (int px = a; px <= b; ++px)
      if (!testing::pixel_set(px + screen().centre_x, y)) return false;
    return true;
  }

  int beeps_ = 0;
};

TEST_F(DrawingTest, SphereWithinThePictureIsClosedAtBottomAndTop) {
  draw(testing::sample_scene());
  EXPECT_EQ(2, beeps_);
  const int cy = screen().centre_y;
  int lowest = 0, highest = 0;
  int16_t low_left = 0, low_right = 0, top_left = 0, top_right = 0;
  for (int py = cy; py >= -cy; --py) {
    sphere_span(static_cast<int16_t>(py));
    if (!spans().row_in_sphere) continue;
    if (highest == 0) highest = py, top_left = spans().span_left, top_right = spans().span_right;
    lowest = py, low_left = spans().span_left, low_right = spans().span_right;
  }
  ASSERT_LT(lowest, highest);
  // The lowest row is a closing line only; the row above the highest one
  // repeats that row's extent as a line.
  EXPECT_TRUE(solid(cy - lowest, low_left, low_right));
  EXPECT_TRUE(solid(cy - highest - 1, top_left, top_right));
  // An ordinary row is traced: the floor seen through the glass leaves gaps.
  sphere_span(static_cast<int16_t>((lowest + highest) / 2));
  EXPECT_FALSE(solid(cy - (lowest + highest) / 2, spans().span_left, spans().span_right));
}

TEST_F(DrawingTest, SphereCutByBottomAndTopGetsNoClosingLines) {
  // Close to a big sphere: it crosses the rows below and above the picture.
  draw({{0, 0, 3}, 3, {-6, -3, 15}, {0, -5.5, 3}, {0, 1, 0}, 30, 25, 1.5});
  const int cy = screen().centre_y;
  for (int py : {-cy, cy}) {
    SCOPED_TRACE(py);
    sphere_span(static_cast<int16_t>(py));
    ASSERT_TRUE(spans().row_in_sphere);
    EXPECT_FALSE(solid(cy - py, spans().span_left, spans().span_right));
  }
}

// Neighbouring pixels computed side by side give the picture of the pixels
// one by one, also where some lanes go the checked way (the view of x 1e-25)
// and where rows are left to the checks altogether (the view of x 1e-19,
// whose floor steps fall below 2^-70).
TEST_F(DrawingTest, SideBySideDrawsThePixelsOfOneByOne) {
  struct OneByOne {  // the lanes off while it lives
    OneByOne() { set_lanes_in_use(false); }
    ~OneByOne() { set_lanes_in_use(true); }
  };
  if (!lanes_in_use()) GTEST_SKIP() << "the processor has no AVX2";
  const SceneValues scenes[] = {
      testing::sample_scene(),
      {{0, 0, 1}, 1, {3, 1, 1.4}, {4, -6, 5}, {-0.5, 1, -0.6}, 30, 23.5, 0.7},
      {{0, 0, 2.5}, 1.2, {-3, 4, 9}, {0, -7, 0.6}, {0, 1, 0.12}, 35, 26, 2.4},
      {{0, 0, 1}, 1, {-3, 2, 6}, {0, -6, 1.5}, {1e-25, 1, -0.1}, 30, 23.5, 1.5},
      {{-1.8, 5, 1.1}, 1.1, {-6, 2, 8}, {0.8, -1.5, 2.2}, {1e-19, 6, -1.7}, 30, 23.5, 1.5},
  };
  for (const SceneValues& scene : scenes) {
    SCOPED_TRACE(::testing::Message() << "view x " << scene.view[0]);
    draw(scene);
    const std::vector<uint8_t> side_by_side = dospc::machine().video.framebuffer;
    {
      OneByOne one_by_one;
      draw(scene);
    }
    const std::vector<uint8_t>& one_by_one = dospc::machine().video.framebuffer;
    EXPECT_TRUE(one_by_one == side_by_side);
    EXPECT_GT(std::count_if(one_by_one.begin(), one_by_one.end(), [](uint8_t p) { return p != 0; }),
              10000);
  }
}

}  // namespace
}  // namespace spheretrace
