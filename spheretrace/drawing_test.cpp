#include "spheretrace/drawing.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace spheretrace
