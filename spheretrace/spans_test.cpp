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
