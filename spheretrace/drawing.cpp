#include "spheretrace/drawing.h"

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "spheretrace/geometry.h"
#include "spheretrace/scene.h"
#include "spheretrace/shading.h"
#include "spheretrace/spans.h"

namespace spheretrace {

namespace {

// The outline state carried from row to row.
struct Outline {
  int16_t prev_left = 0, prev_right = 0;  // the span before this row was solved
  bool prev_in_sphere = false;
  bool cap_pending = false;  // the first row crossing the sphere is still to come
};

void horizontal_line(int from_px, int to_px) {
  const int cx = screen().centre_x;
  const int row = screen().screen_row;
  dospc::gfx_line(from_px + cx, row, to_px + cx, row);
}

// One end of the outline: sideways from the column next to the previous
// row's end to the new end, so that the outline has no gaps; or just the end
// pixel when it did not move (unless the end is the picture border).
void outline_end(int16_t prev, int16_t now, bool at_border) {
  if (prev != now) {
    horizontal_line(prev + sign_of(static_cast<int16_t>(now - prev)), now);
  } else if (!at_border) {
    dospc::gfx_set_pixel(now + screen().centre_x, screen().screen_row, screen().ink);
  }
}

void draw_sphere_row(int16_t py, Outline& o) {
  const SpanResults& s = spans();
  if (!s.row_in_sphere) {
    // Close the outline one row above the sphere's last row, with that
    // row's extent.
    if (o.prev_in_sphere) horizontal_line(o.prev_left, o.prev_right);
  } else if (o.cap_pending) {
    // The sphere's lowest row is its closing line only.
    horizontal_line(s.span_left, s.span_right);
    o.cap_pending = false;
  } else {
    if (s.span_right - s.span_left >= 2) draw_sphere_interior(py, s.span_left, s.span_right);
    outline_end(o.prev_left, s.span_left, s.left_at_border);
    outline_end(o.prev_right, s.span_right, s.right_at_border);
  }
  o.prev_in_sphere = s.row_in_sphere;
}

// Whether row py lies below the horizon, -V.z / U.z.
bool below_horizon(int16_t py) {
  return real48(py) < (-scene().view.z) / geometry().step_v.z;
}

}  // namespace

void floor_run(int a, int b) {
  const FloorRow f = floor_row();
  const Screen& s = screen();
  for (int px = a; px <= b; ++px) {
    if (floor_point_set(px * f.ax + f.bx, px * f.ay + f.by))
      dospc::gfx_set_pixel(px + s.centre_x, s.screen_row, s.ink);
  }
}

void draw_floor_row(int16_t py) {
  floor_row_map(py);
  shadow_span(py);
  const SpanResults& s = spans();
  const int cx = screen().centre_x;
  const int16_t row = screen().screen_row;
  const int l = s.span_left, r = s.span_right;
  const int sl = s.shadow_left, sr = s.shadow_right;
  auto halftone = [&](int a, int b) {
    halftone_span(static_cast<int16_t>(a), row, static_cast<int16_t>(b));
  };
  if (!s.row_in_sphere && !s.shadow_in_row) {
    floor_run(-cx, cx);
  } else if (!s.row_in_sphere) {
    if (-cx < sl) floor_run(-cx, sl - 1);
    if (sr < cx) floor_run(sr + 1, cx);
    halftone(sl, sr);
  } else if (!s.shadow_in_row) {
    if (-cx < l) floor_run(-cx, l - 1);
    if (r < cx) floor_run(r + 1, cx);
  } else if (l - 1 > sr) {  // the shadow lies wholly left of the sphere
    if (-cx < sl) floor_run(-cx, sl - 1);
    floor_run(sr + 1, l - 1);
    if (r < cx) floor_run(r + 1, cx);
    halftone(sl, sr);
  } else if (r + 1 < sl) {  // wholly right
    if (-cx < l) floor_run(-cx, l - 1);
    floor_run(r + 1, sl - 1);
    if (sr < cx) floor_run(sr + 1, cx);
    halftone(sl, sr);
  } else {  // they touch or overlap: the half-tone reaches the outline
    if (l > sl) {
      if (-cx < sl) floor_run(-cx, sl - 1);
      halftone(sl, l);
    } else if (-cx < l) {
      floor_run(-cx, l - 1);
    }
    if (sr > r) {
      halftone(r, sr);
      if (sr < cx) floor_run(sr + 1, cx);
    } else if (r < cx) {
      floor_run(r + 1, cx);
    }
  }
}

void draw_picture() {
  const int16_t cy = screen().centre_y;
  SpanResults& s = spans();
  Outline o;
  sphere_span(static_cast<int16_t>(-cy - 1));  // the row just below the picture
  o.prev_in_sphere = s.row_in_sphere;
  o.cap_pending = !s.row_in_sphere;
  for (int row = -cy; row <= cy; ++row) {
    const int16_t py = static_cast<int16_t>(row);
    screen().screen_row = static_cast<int16_t>(cy - py);
    o.prev_left = s.span_left;
    o.prev_right = s.span_right;
    sphere_span(py);
    draw_sphere_row(py, o);
    if (below_horizon(py)) draw_floor_row(py);
  }
  dospc::con_write('\a');  // two beeps: the picture is done
  dospc::con_write('\a');
  while (!dospc::con_key_pressed()) {
  }
}

}  // namespace spheretrace
