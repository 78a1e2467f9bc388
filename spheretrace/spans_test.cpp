#include "spheretrace/spans.h"

#include <gtest/gtest.h>

#include <functional>

#include "spheretrace/geometry.h"
#include "spheretrace/scene.h"
#include "spheretrace/test_scene.h"
#include "testsupport/fake_host.h"

namespace spheretrace {
namespace {

using testing::SceneValues;

// Whether the ray of pixel (px, py) meets the sphere in front of the camera.
bool pixel_on_sphere(int px, int py) {
  const Geometry& g = geometry();
  vec3 d = g.step_v;
  vec_scale(d, real48(py));
  vec_add(d, scene().view, d);
  d.x = px * g.step_h.x + d.x;
  d.y = px * g.step_h.y + d.y;
  const real48 de = vec_dot(g.camera_to_centre, d);
  return de > 0 && de * de - vec_norm_sq(d) * g.camera_gap >= 0;
}

bool pixel_in_shadow(int px) {
  const FloorRow& f = floor_row();
  return in_shadow(px * f.ax + f.bx, px * f.ay + f.by);
}

// A row span [left, right] as the solvers give it: left is the last column
// outside (left of the exact boundary) unless clipped, right the last inside.
// Checks every column of the row against the per-pixel test.
void expect_row_matches(bool in_row, int left, int right, const std::function<bool(int)>& inside, const char* what,
                        int py) {
  const int cx = screen().centre_x;
  for (int px = -cx; px <= cx; ++px) {
    if (in_row && px == left) continue;  // outside, or exactly on the boundary
    const bool want = in_row && px > left && px <= right;
    if (inside(px) != want) {
      ADD_FAILURE() << what << " row " << py << " column " << px << ": span " << in_row << " ["
                    << left << ", " << right << "]";
      return;
    }
  }
}

// A sphere whose centre lies on the picture's left edge.
SceneValues left_cut_scene() {
  return {{-4, 2.5, 1}, 1, {2, -2, 12}, {0, -6, 2}, {0, 10, -3}, 25, 19, 1.5};
}

class SpansTest : public ::testing::Test {
 protected:
  void SetUp() override { dospc::testing::install_fake_platform(); }
};

TEST_F(SpansTest, RowSpansMatchThePerPixelTests) {
  struct Case {
    const char* what;
    SceneValues scene;
  };
  const Case cases[] = {
      {"sample", testing::sample_scene()},
      {"sphere cut by the left edge, lamp high", left_cut_scene()},
      // A lamp below the sphere's top: the shadow is a branch of a hyperbola
      // and its rows end at the picture's edge; the other branch, behind the
      // lamp, crosses the same rows.
      {"low lamp, shadow to the right",
       {{3, 0, 1}, 1, {0, 0, 1.5}, {1.5, -12, 6}, {0, 12, -6}, 40, 31, 1.5}},
      {"low lamp, shadow to the left",
       {{0, 0, 1}, 1, {3, 0, 1.5}, {1.5, -12, 6}, {0, 12, -6}, 40, 31, 1.5}},
      {"CGA screen, sphere cut by the top",
       {{1, 1, 2.5}, 1.5, {-6, -3, 9}, {0, -5, 1}, {0, 10, 1}, 35, 15, 1.5, 639, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::set_scene(c.scene);
    prepare_scene();
    const int cy = screen().centre_y;
    const double horizon = ((-scene().view.z) / geometry().step_v.z).value();
    int sphere_rows = 0, shadow_rows = 0, border_rows = 0;
    for (int py = -cy; py <= cy; ++py) {
      const SpanResults& s = spans();
      sphere_span(static_cast<int16_t>(py));
      expect_row_matches(s.row_in_sphere, s.span_left, s.span_right,
                         [py](int px) { return pixel_on_sphere(px, py); }, "sphere", py);
      sphere_rows += s.row_in_sphere;
      border_rows += s.row_in_sphere && (s.left_at_border || s.right_at_border);
      if (py >= horizon) continue;
      floor_row_map(static_cast<int16_t>(py));
      shadow_span(static_cast<int16_t>(py));
      expect_row_matches(s.shadow_in_row, s.shadow_left, s.shadow_right,
                         pixel_in_shadow, "shadow", py);
      shadow_rows += s.shadow_in_row;
    }
    EXPECT_GT(sphere_rows, 10);
    EXPECT_GT(shadow_rows, 10);
    if (c.scene.centre[0] < -2) {
      EXPECT_GT(border_rows, 10);
    }
  }
}

TEST_F(SpansTest, LeftEdgeCutSetsOnlyTheLeftBorderFlag) {
  testing::set_scene(left_cut_scene());
  prepare_scene();
  int cut_rows = 0;
  for (int py = -240; py <= 240; ++py) {
    sphere_span(static_cast<int16_t>(py));
    if (!spans().row_in_sphere || !spans().left_at_border) continue;
    ++cut_rows;
    EXPECT_EQ(-screen().centre_x, spans().span_left) << py;
    EXPECT_FALSE(spans().right_at_border) << py;
    EXPECT_GT(spans().span_right, -screen().centre_x) << py;
  }
  EXPECT_GT(cut_rows, 20);
}

TEST_F(SpansTest, CameraInsideTheSphereSeesNoSphereRows) {
  testing::set_scene({{0, 0, 2}, 3, {0, 0, 9}, {0, 0, 1}, {0, 1, -0.3}, 30, 23, 1.5});
  prepare_scene();
  ASSERT_LT(geometry().camera_gap.value(), 0);
  for (int py = -240; py <= 240; ++py) {
    sphere_span(static_cast<int16_t>(py));
    ASSERT_FALSE(spans().row_in_sphere) << py;
  }
}

TEST_F(SpansTest, MissedRowLeavesTheSpanAsItWas) {
  testing::set_scene(testing::sample_scene());
  prepare_scene();
  sphere_span(60);
  ASSERT_TRUE(spans().row_in_sphere);
  const int16_t left = spans().span_left, right = spans().span_right;
  sphere_span(-200);
  EXPECT_FALSE(spans().row_in_sphere);
  EXPECT_EQ(left, spans().span_left);
  EXPECT_EQ(right, spans().span_right);
}

// A camera at (0, 0, height) looking level along +y with half-angles of 45
// degrees on a 640 x 480 screen (cx = 319): the ray of pixel (px, py) is
// d = (x, 1, y) with x = px / 320, y = py / 240. Sphere and lamp are set by
// the test.
SceneValues level_view(double height) {
  return {{0, 0, 0}, 1, {0, 0, 10}, {0, 0, height}, {0, 1, 0}, 45, 45, 1.5};
}

// Rows worked out by hand. With the sphere's centre at the camera's height
// 2, E = M - K = (ex, ey, 0), and row py meets the cone of rays that touch
// the sphere where
//   (r^2 - ey^2) x^2 + 2 ex ey x + ey^2 - (1 + y^2)(ex^2 + ey^2 - r^2) = 0;
// a root lies on the sphere's side of the camera when x ex + ey > 0, behind
// it otherwise. The comments give the roots in columns (px = 320 x).
TEST_F(SpansTest, RowsWithAnEndBehindTheCamera) {
  struct Case {
    double ex, ey, r;
    int16_t py;
    bool in_sphere;
    int left, right;
    bool left_border, right_border;
  };
  const Case cases[] = {
      // Beside the camera: x = +-sqrt((1 + y^2) 1.75) / 1.5.
      {2, 0, 1.5, 0, true, 282, 319, false, true},     // -282.2 behind, 282.2
      {2, 0, 1.5, 200, false},                         // -367.4 behind, 367.4 right of the picture
      {-2, 0, 1.5, 0, true, -319, -283, true, false},  // -282.2, 282.2 behind
      {-2, 0, 1.5, -200, false},                       // -367.4 left of the picture, 367.4 behind
      // Near, mostly in front: 0.19 x^2 +- 0.9 x + 0.75 - 0.06 y^2 = 0.
      {0.5, 0.9, 1, 0, true, -319, 319, true, true},       // -1170.4 behind, -345.3 left of it
      {0.5, 0.9, 1, 239, true, -309, 319, false, true},    // -1207.6 behind, -308.2
      {-0.5, 0.9, 1, 0, true, -319, 319, true, true},      // 345.3 right of it, 1170.4 behind
      {-0.5, 0.9, 1, -239, true, -319, 308, true, false},  // 308.2, 1207.6 behind
      // Behind the camera: -8 x^2 + 1 = 0, both roots (-113.1, 113.1) behind.
      {0, -3, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "E (" << c.ex << ", " << c.ey << ", 0), r " << c.r << ", row " << c.py);
    SceneValues v = level_view(2);
    v.centre[0] = c.ex;
    v.centre[1] = c.ey;
    v.centre[2] = 2;
    v.radius = c.r;
    testing::set_scene(v);
    prepare_scene();
    sphere_span(c.py);
    const SpanResults& s = spans();
    ASSERT_EQ(c.in_sphere, s.row_in_sphere);
    if (!c.in_sphere) continue;
    EXPECT_EQ(c.left, s.span_left);
    EXPECT_EQ(c.right, s.span_right);
    EXPECT_EQ(c.left_border, s.left_at_border);
    EXPECT_EQ(c.right_border, s.right_at_border);
  }
}

// Shadows worked out by hand. The camera looks level from height 1: row
// py < 0 sees the floor line y = -240 / py, column px at x = -0.75 px / py.
// The lamp stands 1 above the centre of a sphere of radius 0.6 at height 1,
// so the shadow is the disc of radius 2 * 0.6 / 0.8 = 1.5 around the
// sphere's foot (0.6 / 0.8 being the tangent of the cone's half-angle). On
// row -60 (floor y = 4, x = px / 80) a disc at (+-6, 4) covers 4.5 <= |x| <=
// 7.5 on its side: columns 360 to 600, wholly beside the picture. On row -48
// (floor y = 5, x = px / 64) it covers |x| from 6 - sqrt(1.5^2 - 1) to
// 6 + sqrt(1.5^2 - 1): columns 312.4 to 455.6 on its side.
TEST_F(SpansTest, ShadowWhollyBesideThePicture) {
  struct Case {
    double x;  // the sphere's and the lamp's x
    int16_t py;
    bool in_row;
    int left, right;
  };
  const Case cases[] = {
      {-6, -60, false},             // -600 to -360
      {-6, -48, true, -319, -313},  // -455.6 to -312.4
      {6, -60, false},              // 360 to 600
      {6, -48, true, 312, 319},     // 312.4 to 455.6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shadow at x " << c.x << ", row " << c.py);
    SceneValues v = level_view(1);
    v.centre[0] = v.lamp[0] = c.x;
    v.centre[1] = v.lamp[1] = 4;
    v.centre[2] = 1;
    v.lamp[2] = 2;
    v.radius = 0.6;
    testing::set_scene(v);
    prepare_scene();
    shadow_span(c.py);
    const SpanResults& s = spans();
    ASSERT_EQ(c.in_row, s.shadow_in_row);
    if (!c.in_row) continue;
    EXPECT_EQ(c.left, s.shadow_left);
    EXPECT_EQ(c.right, s.shadow_right);
  }
}

TEST_F(SpansTest, HorizontalApertureOfZeroStopsOnTheFirstSphereRow) {
  SceneValues v = testing::sample_scene();
  v.aperture_h = 0;
  EXPECT_EQ(200, dospc::testing::run_as_program([&] {
    testing::set_scene(v);
    prepare_scene();  // H is zero, which is no error yet
    for (int py = -240; py <= 240; ++py) sphere_span(static_cast<int16_t>(py));
  }));
}

}  // namespace
}  // namespace spheretrace
