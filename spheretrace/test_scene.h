// Test helper: puts a scene and a screen size into the program-wide values
// and derives its constants, as the dialog and prepare_scene would.
#pragma once

#include "foundation/gfxdriver_images.h"
#include "foundation/graphics.h"
#include "foundation/platform.h"
#include "spheretrace/scene.h"
#include "testsupport/fake_host.h"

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

// A fresh fake platform with a VGA adapter and graphics open in its
// 640 x 480 mode, as the program has it after gfx_set_mode.
inline dospc::testing::FakeHost& start_vga_graphics() {
  dospc::testing::FakeHost& host = dospc::testing::install_fake_platform();
  dospc::machine().video.adapter = dospc::Adapter::vga;
  for (const uint8_t* image : dospc::builtin_driver_images()) dospc::gfx_register_driver(image);
  int driver = 0, mode = 0;
  dospc::gfx_open(driver, mode, "");
  dospc::gfx_set_mode(2);
  return host;
}

// Whether screen pixel (x, y) is set.
inline bool pixel_set(int x, int y) {
  const dospc::Video& v = dospc::machine().video;
  return v.framebuffer[static_cast<std::size_t>(y) * v.width + x] != 0;
}

}  // namespace spheretrace::testing
