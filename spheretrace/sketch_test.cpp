#include "spheretrace/sketch.h"

#include <gtest/gtest.h>

#include "spheretrace/scene.h"
#include "spheretrace/spans.h"
#include "spheretrace/test_scene.h"

namespace spheretrace {
namespace {

// Sketches the scene in VGA 640 x 480, a key typed ahead to end the wait.
void sketch(const testing::SceneValues& v) {
  testing::start_vga_graphics();
  testing::set_scene(v);
  prepare_scene();
  dospc::testing::type_keys("x");
  EXPECT_EQ(0, dospc::testing::run_as_program(draw_sketch));
}

struct RowCount {
  int full_rows = 0;    // rows set across the whole width: a horizon line
  int other_dots = 0;   // set pixels that are no end of the sphere's span
  int sphere_dots = 0;
};

RowCount count_rows() {
  RowCount c;
  const int cx = screen().centre_x, cy = screen().centre_y;
  for (int py = -cy; py <= cy; ++py) {
    const int y = cy - py;
    sphere_span(static_cast<int16_t>(py));
    int set = 0;
    for (int x = 0; x < 640; ++x) {
      if (!testing::pixel_set(x, y)) continue;
      ++set;
      const bool sphere_end = spans().row_in_sphere &&
                              (x == spans().span_left + cx || x == spans().span_right + cx);
      c.other_dots += !sphere_end;
      c.sphere_dots += sphere_end;
    }
    c.full_rows += set == 640;
  }
  return c;
}

TEST(Sketch, HorizonOutsideThePicture) {
  // Looking up: the horizon lies below the picture, no line and no shadow.
  sketch({{0, 8, 5}, 1, {0, 0, 20}, {0, 0, 1}, {0, 1, 0.8}, 30, 20, 1.5});
  RowCount up = count_rows();
  EXPECT_EQ(0, up.full_rows);
  EXPECT_EQ(0, up.other_dots);
  EXPECT_GT(up.sphere_dots, 20);
  // Looking steeply down: the horizon lies above the picture, no line, and
  // the shadow's ends are found on the rows.
  sketch({{0, 0, 1}, 1, {3, -2, 10}, {0, -4, 8}, {0, 1, -2}, 30, 20, 1.5});
  RowCount down = count_rows();
  EXPECT_EQ(0, down.full_rows);
  EXPECT_GT(down.other_dots, 20);
}

TEST(Sketch, HorizonLineAcrossTheWidthAndSphereEnds) {
  sketch(testing::sample_scene());
  RowCount c = count_rows();
  EXPECT_EQ(1, c.full_rows);
  EXPECT_GT(c.other_dots, 640 + 20);  // the horizon and the shadow's ends
}

}  // namespace
}  // namespace spheretrace
