#include "spheretrace/drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "spheretrace/geometry.h"
#include "spheretrace/real_lanes.h"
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

// Whether a coefficient of the row's floor mapping keeps every floor point
// of a run inside the real range, so that the run may skip the checks of its
// operations: c is 0 or its magnitude lies in [2^-70, 2^110]. For picture
// columns |px| <= 2^15 each product px * c is then 0 or of a magnitude in
// [2^-70, 2^125]; each sum px * a + b of two such numbers is 0 or of a
// magnitude in [2^-122, 2^126], as both are whole multiples of 2^-122 (the
// last fraction bit of a number of at least 2^-70). A zero comes out as 0
// with or without the checks.
bool keeps_floor_in_range(real48 c) {
  const double m = std::fabs(c.value());
  return m == 0 || (m >= 0x1p-70 && m <= 0x1p110);
}

bool floor_row_in_range(const FloorRow& f) {
  return keeps_floor_in_range(f.ax) && keeps_floor_in_range(f.bx) && keeps_floor_in_range(f.ay) &&
         keeps_floor_in_range(f.by);
}

// The floor pixels of the current row, with the screen values read once.
struct FloorPen {
  int centre_x, row, ink;
  void set(int px) const { dospc::gfx_set_pixel(px + centre_x, row, ink); }
  void shade(int px, real48 fx, real48 fy) const {
    if (floor_point_set(fx, fy)) set(px);
  }
};

// The row's floor mapping as plain doubles, for a row that keeps its points
// in range: the same operations as with the checks, so the same points.
struct FloorLine {
  double ax, bx, ay, by;
  explicit FloorLine(const FloorRow& f)
      : ax(f.ax.value()), bx(f.bx.value()), ay(f.ay.value()), by(f.by.value()) {}
  double x(int px) const { return px * ax + bx; }
  double y(int px) const { return px * ay + by; }
};

// Whether the run a .. b sees only plain squares: all its floor points lie
// within +-32767 on both axes (to_screen_int clamps nothing) and outside the
// emblem's square. The points of a run lie on a straight line in the order
// of the columns (rounding keeps the order), so the run's two ends tell.
bool run_in_plain_squares(int a, int b, const FloorLine& l) {
  const double xa = l.x(a), xb = l.x(b), ya = l.y(a), yb = l.y(b);
  const double x_min = std::min(xa, xb), x_max = std::max(xa, xb);
  const double y_min = std::min(ya, yb), y_max = std::max(ya, yb);
  const bool within = x_min > -32767 && x_max < 32767 && y_min > -32767 && y_max < 32767;
  const bool misses_emblem = x_max < 0 || x_min >= 1 || y_max < 3 || y_min >= 4;
  return within && misses_emblem;
}

// Where a square's parity is odd, kVectorLanes floor coordinates at a time.
// In plain squares to_screen_int(v) is trunc(|v|) for v >= 0 and
// -trunc(|v|) - 1 below 0: the parity of trunc(|v|), flipped for v < 0.
LANES_INLINE inline LaneMask::Vector odd_squares(RealLanes::Vector v) {
  using Vector = RealLanes::Vector;
  using Whole = int32_t __attribute__((vector_size(sizeof(int32_t) * kVectorLanes)));
  const Vector m = lane_bits_as<Vector>(lane_bits_as<LaneMask::Vector>(v) & INT64_MAX);  // |v|
  const Vector half = __builtin_convertvector(__builtin_convertvector(m * 0.5, Whole), Vector);
  return (m - 2 * half >= 1.0) ^ (v < 0);  // all exact below 2^15
}

// The light squares among the 64 columns first .. first + 63 of a run of
// plain squares that ends at column last: bit i set where column first + i
// sees one (both parities agree), kVectorLanes columns at a time. Columns
// past last repeat it, so that no value leaves the run's range.
LANES_TARGET uint64_t light_columns(int first, int last, const FloorLine& l) {
  uint64_t light = 0;
  for (int g = 0; g < 64; g += kVectorLanes) {
    RealLanes::Vector px;
    for (int i = 0; i < kVectorLanes; ++i) px[i] = std::min(first + g + i, last);
    const LaneMask::Vector dark = odd_squares(px * l.ax + l.bx) ^ odd_squares(px * l.ay + l.by);
    for (int i = 0; i < kVectorLanes; ++i) light |= static_cast<uint64_t>(dark[i] == 0) << (g + i);
  }
  return light;
}

// A run of plain squares: 64 columns at a time found light, then set.
void floor_run_in_lanes(int a, int b, const FloorLine& l, const FloorPen& pen) {
  for (int first = a; first <= b; first += 64) {
    uint64_t light = light_columns(first, b, l);
    if (b - first < 63) light &= (uint64_t{2} << (b - first)) - 1;  // columns up to b
    for (; light != 0; light &= light - 1) pen.set(first + std::countr_zero(light));
  }
}

}  // namespace

void floor_run(int a, int b) {
  const FloorRow f = floor_row();
  const Screen& s = screen();
  const FloorPen pen{s.centre_x, s.screen_row, s.ink};
  if (!floor_row_in_range(f)) {
    for (int px = a; px <= b; ++px) pen.shade(px, px * f.ax + f.bx, px * f.ay + f.by);
    return;
  }
  const FloorLine l(f);
  if (lanes_in_use() && a <= b && run_in_plain_squares(a, b, l)) {
    floor_run_in_lanes(a, b, l, pen);
    return;
  }
  for (int px = a; px <= b; ++px) pen.shade(px, real48(l.x(px)), real48(l.y(px)));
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
