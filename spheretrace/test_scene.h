// Test helper: puts a scene and a screen size into the program-wide values
// and derives its constants, as the dialog and prepare_scene would.
#pragma once

#include "spheretrace/scene.h"

namespace spheretrace::testing {

struct SceneValues {
  double centre[3];
  double radius;
  double lamp[3];
  double camera[3];
  double view[3];
  double aperture_h, aperture_v;
  double index;
  int max_x = 639, max_y = 479;
};

inline vec3 to_vec(const double (&v)[3]) { return {real48(v[0]), real48(v[1]), real48(v[2])}; }

inline void set_scene(const SceneValues& v) {
  Scene& s = scene();
  s.sphere_centre = to_vec(v.centre);
  s.sphere_radius = real48(v.radius);
  s.radius_sq = s.sphere_radius * s.sphere_radius;
  s.lamp = to_vec(v.lamp);
  s.camera = to_vec(v.camera);
  s.view = to_vec(v.view);
  s.aperture_h = real48(v.aperture_h);
  s.aperture_v = real48(v.aperture_v);
  s.refr_index = real48(v.index);
  set_screen_size(v.max_x, v.max_y);
}

// The sample scene of the repository; keep it in step with
// spheretrace/scenes/sample.txt.
inline SceneValues sample_scene() {
  return {{-1.8, 5, 1.1}, 1.1, {-6, 2, 8}, {0.8, -1.5, 2.2}, {-1.2, 6, -1.7}, 30, 23.5, 1.5};
}

}  // namespace spheretrace::testing
