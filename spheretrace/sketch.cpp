/*
 * Draws the preview from the row solvers alone: the horizon row comes from the view's height over
 * the vertical step, rows from the bottom up to it get sphere and shadow ends, and rows from it to
 * the top get only sphere ends. sphere_ends sets screen().screen_row, which plot_ends reads, so it
 * runs before each row's plotting.
 */
#include "spheretrace/sketch.h"

#include <cstdint>

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "spheretrace/geometry.h"
#include "spheretrace/scene.h"
#include "spheretrace/spans.h"

namespace spheretrace {

namespace {

void plot_ends(int left, int right) {
  const int cx = screen().centre_x;
  dospc::gfx_set_pixel(left + cx, screen().screen_row, screen().ink);
  dospc::gfx_set_pixel(right + cx, screen().screen_row, screen().ink);
}

void sphere_ends(int16_t py) {
  screen().screen_row = static_cast<int16_t>(screen().centre_y - py);
  sphere_span(py);
  // A missed row leaves the previous span in spans(), so the flag must gate the plot.
  if (spans().row_in_sphere) plot_ends(spans().span_left, spans().span_right);
}

}  // namespace

void draw_sketch() {
  const int16_t cy = screen().centre_y;
  // The row where view.z + row * step_v.z reaches zero, for example view.z -0.5 and step_v.z 0.01
  // give row 50.
  int16_t horizon_row = static_cast<int16_t>(round_of((-scene().view.z) / geometry().step_v.z));
  bool floor_visible = true;
  if (horizon_row < -cy) {
    horizon_row = static_cast<int16_t>(-cy);  // the horizon is below the picture
    floor_visible = false;
  } else if (horizon_row > cy) {
    horizon_row = cy;  // above the picture: no line, every row sees the floor
  } else {
    dospc::gfx_line(0, cy - horizon_row, dospc::gfx_max_x(), cy - horizon_row);
  }
  if (floor_visible) {
    for (int row = -cy; row <= horizon_row; ++row) {
      const int16_t py = static_cast<int16_t>(row);
      sphere_ends(py);
      shadow_span(py);
      if (spans().shadow_in_row) plot_ends(spans().shadow_left, spans().shadow_right);
    }
  }
  for (int row = horizon_row; row <= cy; ++row) sphere_ends(static_cast<int16_t>(row));
  while (!dospc::con_key_pressed()) {
  }
}

}  // namespace spheretrace
