/*
 * Keeps the single scene and screen shared program-wide, sets the screen centre from the mode's
 * size, and derives the drawing constants in order: camera, shadow cone, then spans.
 */
#include "spheretrace/scene.h"

#include "spheretrace/geometry.h"
#include "spheretrace/spans.h"

namespace spheretrace {

namespace {
Scene g_scene;
Screen g_screen;
}  // namespace

Scene& scene() { return g_scene; }
Screen& screen() { return g_screen; }

void set_screen_size(int max_x, int max_y) {
  g_screen.max_x = max_x;
  g_screen.max_y = max_y;
  // For max_x 639: 639 - (640 div 2) = 319.
  g_screen.centre_x = static_cast<int16_t>(max_x - (max_x + 1) / 2);
  g_screen.centre_y = static_cast<int16_t>(max_y - (max_y + 1) / 2);
}

void prepare_scene() {
  prepare_camera();
  prepare_shadow_cone();
  prepare_spans();
}

}  // namespace spheretrace
