#include "spheretrace/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "spheretrace/scene.h"
#include "spheretrace/spans.h"
#include "spheretrace/test_scene.h"
#include "testsupport/fake_host.h"

namespace spheretrace {
namespace {

using testing::SceneValues;
using testing::set_scene;

double len(const vec3& v) { return std::sqrt(vec_norm_sq(v).value()); }
double dot(const vec3& a, const vec3& b) { return vec_dot(a, b).value(); }

class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { dospc::testing::install_fake_platform(); }

  void prepare(const SceneValues& v) {
    set_scene(v);
    prepare_scene();
  }

  // The floor point that pixel (px, py) sees directly, without the sphere.
  void direct_floor_point(int16_t px, int16_t py, double& fx, double& fy) {
    floor_row_map(py);
    fx = (px * floor_row().ax + floor_row().bx).value();
    fy = (px * floor_row().ay + floor_row().by).value();
  }

  RayEnd trace(int16_t px, int16_t py, double& fx, double& fy) {
    real48 x, y;
    RayEnd end = trace_sphere_ray(px, py, x, y);
    fx = x.value();
    fy = y.value();
    return end;
  }
};

// A camera looking down at a sphere, everything symmetric about x = 0, the
// whole picture below the horizon.
SceneValues looking_down(double index) {
  return {{0, 0, 1}, 1, {0, -3, 20}, {0, -10, 6}, {0, 10, -5}, 20, 15, index};
}

TEST_F(GeometryTest, CameraStepsSpanTheApertures) {
  prepare({{0, 0, 1}, 1, {0, 0, 9}, {0, 0, 3}, {3, 4, -2}, 30, 20, 1.5});
  const Geometry& g = geometry();
  EXPECT_EQ(30 * 0.017453295, scene().aperture_h.value());  // the program's factor
  const double v = std::sqrt(29.0);
  EXPECT_NEAR(v * std::tan(30 * 0.017453295), len(g.step_h) * 320, 1e-12);
  EXPECT_NEAR(v * std::tan(20 * 0.017453295), len(g.step_v) * 240, 1e-12);
  EXPECT_NEAR(0, dot(g.step_h, g.step_v), 1e-15);
  EXPECT_NEAR(0, dot(g.step_h, scene().view), 1e-15);
  EXPECT_NEAR(0, dot(g.step_v, scene().view), 1e-14);
  EXPECT_GT(g.step_v.z.value(), 0);  // U points upwards
}

TEST_F(GeometryTest, ViewStraightUpOrDownStopsWithDivisionByZero) {
  for (double z : {1.0, -1.0}) {
    SCOPED_TRACE(z);
    EXPECT_EQ(200, dospc::testing::run_as_program([&] {
      prepare({{0, 0, 1}, 1, {0, 0, 9}, {0, 0, 3}, {0, 0, z}, 30, 20, 1.5});
    }));
  }
}

TEST_F(GeometryTest, GlassOfIndexOneLeavesRaysStraight) {
  prepare(looking_down(1.0));
  for (int16_t py : {-40, 0, 35}) {
    sphere_span(py);
    ASSERT_TRUE(spans().row_in_sphere);
    for (int px = spans().span_left + 1; px < spans().span_right; ++px) {
      SCOPED_TRACE(::testing::Message() << px << "," << py);
      double fx, fy, want_x, want_y;
      ASSERT_NE(RayEnd::unlit, trace(static_cast<int16_t>(px), py, fx, fy));
      direct_floor_point(static_cast<int16_t>(px), py, want_x, want_y);
      EXPECT_NEAR(want_x, fx, 1e-9);
      EXPECT_NEAR(want_y, fy, 1e-9);
    }
  }
}

TEST_F(GeometryTest, GlassBallShowsTheFloorInverted) {
  prepare(looking_down(1.5));
  double fx, fy, want_x, want_y;
  // The ray through the centre meets both surfaces at right angles.
  ASSERT_EQ(RayEnd::floor, trace(0, 0, fx, fy));
  direct_floor_point(0, 0, want_x, want_y);
  EXPECT_NEAR(want_x, fx, 1e-9);
  EXPECT_NEAR(want_y, fy, 1e-9);
  // Off the centre the ball lens bends the ray across the axis: a pixel
  // right of the centre sees floor left of it.
  ASSERT_EQ(RayEnd::floor, trace(40, 0, fx, fy));
  direct_floor_point(40, 0, want_x, want_y);
  EXPECT_GT(want_x, 0);
  EXPECT_LT(fx, 0);
}

TEST_F(GeometryTest, RaysThatEndNowhereStayUnlit) {
  double fx, fy;
  // Below index 1, a ray grazing the outline is reflected on entry.
  prepare(looking_down(0.5));
  sphere_span(0);
  EXPECT_EQ(RayEnd::unlit, trace(static_cast<int16_t>(spans().span_left + 1), 0, fx, fy));
  // Level with the sphere's centre, rays through its upper half go on into
  // the sky.
  prepare({{0, 0, 1}, 1, {0, 0, 9}, {0, -10, 1}, {0, 1, 0}, 20, 15, 1.0});
  EXPECT_EQ(RayEnd::unlit, trace(0, 10, fx, fy));
  EXPECT_EQ(RayEnd::floor, trace(0, -10, fx, fy));
}

// Rays of neighbouring pixels followed side by side end where each ray
// alone ends, to the last bit; a lane whose values leave the real range is
// left to the checked way. With a view whose x is 1e-25 the rays of column
// 0 square an x of about 1e-25, which falls below the smallest real.
TEST_F(GeometryTest, RaysSideBySideEndAsSingleRaysOrAreRetraced) {
  if (!lanes_in_use()) GTEST_SKIP() << "the processor has no AVX2";
  struct Case {
    const char* what;
    SceneValues scene;
    bool column_0_retraced;
  };
  const Case cases[] = {
      {"looking down", looking_down(1.5), false},
      {"thin glass, no light at the rim", looking_down(0.7), false},
      {"the sky and total reflection",
       {{0, 0, 2.5}, 1.2, {-3, 4, 9}, {0, -7, 0.6}, {0, 1, 0.12}, 35, 26, 2.4},
       false},
      {"the sample scene", testing::sample_scene(), false},
      {"a view of x 1e-25",
       {{0, 0, 1}, 1, {-3, 2, 6}, {0, -6, 1.5}, {1e-25, 1, -0.1}, 30, 23.5, 1.5},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.scene);
    int compared = 0, retraced = 0;
    for (int py = -screen().centre_y; py <= screen().centre_y; py += 3) {
      sphere_span(static_cast<int16_t>(py));
      if (!spans().row_in_sphere) continue;
      for (int px0 = spans().span_left + 1; px0 < spans().span_right; px0 += kRealLanes) {
        RayLane lanes[kRealLanes];
        trace_sphere_rays(px0, static_cast<int16_t>(py), lanes);
        for (int i = 0; i < kRealLanes && px0 + i < spans().span_right; ++i) {
          const int16_t px = static_cast<int16_t>(px0 + i);
          SCOPED_TRACE(::testing::Message() << px << "," << py);
          if (lanes[i].retrace) {
            ++retraced;
            EXPECT_TRUE(c.column_0_retraced && px == 0);
            continue;
          }
          real48 fx, fy;
          const RayEnd end = trace_sphere_ray(px, static_cast<int16_t>(py), fx, fy);
          ASSERT_EQ(end == RayEnd::unlit, lanes[i].unlit);
          if (end == RayEnd::unlit) continue;
          EXPECT_EQ(fx, lanes[i].fx);
          EXPECT_EQ(fy, lanes[i].fy);
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(c.column_0_retraced, retraced > 0);
  }
}

TEST_F(GeometryTest, ShadowIsTheConeOnTheSphereSideOfTheLamp) {
  struct Case {
    const char* what;
    double lamp[3];
    double fx, fy;
    bool shadow;
  };
  const Case cases[] = {
      {"under a lamp overhead", {0, 0, 10}, 0, 0, true},
      {"beside it", {0, 0, 10}, 2, 0, false},
      {"low lamp, beyond the sphere", {0, 0, 1}, 12, 0, true},
      {"low lamp, behind the lamp", {0, 0, 1}, -12, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare({{c.lamp[2] > 5 ? 0.0 : 5.0, 0, 1}, 1, {c.lamp[0], c.lamp[1], c.lamp[2]}, {0, -10, 6},
             {0, 10, -5}, 20, 15, 1.5});
    EXPECT_EQ(c.shadow, in_shadow(real48(c.fx), real48(c.fy)));
  }
  // Behind the low lamp the cone's other half holds S >= 0 too; only the
  // side test keeps it lit.
  EXPECT_GE(shadow_cone_value(real48(-12), real48(0)).value(), 0);
}

}  // namespace
}  // namespace spheretrace
