#include "spheretrace/spans.h"

#include <algorithm>

#include "spheretrace/geometry.h"
#include "spheretrace/scene.h"

namespace spheretrace {

namespace {

SpanCoefficients g_coefficients;
SpanResults g_spans;

// The floor point (X / q, Y / q) of pixel (px, py) has the numerators
// X = px nx_p + py nx_r + nx_0 and Y = px ny_p + py ny_r + ny_0.
struct FloorNumerators {
  real48 nx_p, nx_r, nx_0, ny_p, ny_r, ny_0;
};

FloorNumerators floor_numerators() {
  const Geometry& g = geometry();
  const vec3& h = g.step_h;
  const vec3& u = g.step_v;
  const vec3& v = scene().view;
  const vec3& k = scene().camera;
  return {(-h.x) * k.z, u.z * k.x - u.x * k.z, v.z * k.x - v.x * k.z,
          (-h.y) * k.z, u.z * k.y - u.y * k.z, v.z * k.y - v.y * k.z};
}

void prepare_sphere_coefficients(SpanCoefficients& c) {
  const Geometry& g = geometry();
  const vec3& e = g.camera_to_centre;
  const vec3& h = g.step_h;
  const vec3& u = g.step_v;
  const vec3& v = scene().view;
  c.eh = e.x * h.x + e.y * h.y;
  c.eu = vec_dot(e, u);
  c.ev = vec_dot(e, v);
  c.sp_a = c.eh * c.eh - (h.x * h.x + h.y * h.y) * g.camera_gap;
  c.sp_c2 = c.eu * c.eu - vec_norm_sq(u) * g.camera_gap;
  c.sp_b1 = (-c.eh) * c.eu;
  c.sp_b0 = (-c.eh) * c.ev;
  c.sp_c1 = (2 * c.eu) * c.ev;
  c.sp_c0 = c.ev * c.ev - vec_norm_sq(v) * g.camera_gap;
}

// The mixed coefficient of two numerator terms (a, a') and (b, b') with the
// q factors qa and qb: (2 sxx a b + 2 syy a' b' + sxy (a b' + b a')) + sx a qb,
// then sy a' qb added in front. Used for the px py and px 1 terms.
real48 shadow_px_term(const Geometry& g, real48 a, real48 a2, real48 b, real48 b2, real48 qb) {
  real48 t = (((g.sh_xx * a) * b + (g.sh_yy * a2) * b2) * 2 + (a * b2 + b * a2) * g.sh_xy) +
             (g.sh_x * a) * qb;
  t = (g.sh_y * a2) * qb + t;
  return real48(-0.5) * t;
}

void prepare_shadow_coefficients(SpanCoefficients& c) {
  const Geometry& g = geometry();
  const FloorNumerators f = floor_numerators();
  const real48 uz = g.step_v.z;
  const real48 vz = scene().view.z;
  const vec3& d = g.lamp_to_centre;

  c.sw_a = ((f.nx_p * f.nx_p) * g.sh_xx + (f.ny_p * f.ny_p) * g.sh_yy) +
           (g.sh_xy * f.nx_p) * f.ny_p;

  real48 t = (((f.nx_r * f.nx_r) * g.sh_xx + (f.ny_r * f.ny_r) * g.sh_yy) +
              (g.sh_xy * f.nx_r) * f.ny_r) +
             (g.sh_x * f.nx_r) * uz;
  c.sw_c2 = ((g.sh_y * f.ny_r) * uz + t) + (g.sh_1 * uz) * uz;

  c.sw_b1 = shadow_px_term(g, f.nx_p, f.ny_p, f.nx_r, f.ny_r, uz);
  c.sw_b0 = shadow_px_term(g, f.nx_p, f.ny_p, f.nx_0, f.ny_0, vz);

  t = (((g.sh_xx * f.nx_r) * f.nx_0 + (g.sh_yy * f.ny_r) * f.ny_0) * 2 +
       (f.nx_r * f.ny_0 + f.nx_0 * f.ny_r) * g.sh_xy) +
      (f.nx_r * vz + f.nx_0 * uz) * g.sh_x;
  c.sw_c1 = ((f.ny_r * vz + f.ny_0 * uz) * g.sh_y + t) + ((g.sh_1 * uz) * vz) * 2;

  t = (((f.nx_0 * f.nx_0) * g.sh_xx + (f.ny_0 * f.ny_0) * g.sh_yy) +
       (g.sh_xy * f.nx_0) * f.ny_0) +
      (g.sh_x * f.nx_0) * vz;
  c.sw_c0 = (g.sh_y * f.ny_0 + g.sh_1 * vz) * vz + t;

  c.side_p = f.nx_p * d.x + f.ny_p * d.y;
  c.side_r = (f.nx_r * d.x + f.ny_r * d.y) - uz * g.lamp_dot;
  c.side_0 = (f.nx_0 * d.x + f.ny_0 * d.y) - vz * g.lamp_dot;
}

// The two roots x1 <= x2 of a px^2 - 2 b px + c = 0 for row py, with
// b = py b1 + b0 and c = py (py c2 + c1) + c0. False when there is none.
bool solve_row(int16_t py, real48 a, real48 b1, real48 b0, real48 c2, real48 c1, real48 c0,
               real48& x1, real48& x2) {
  const real48 b = py * b1 + b0;
  const real48 disc = b * b - ((py * (py * c2 + c1)) + c0) * a;
  if (disc < 0) return false;
  const real48 s = signed_sqrt(disc, a);  // carries a's sign, so x1 <= x2
  x1 = (b - s) / a;
  x2 = (b + s) / a;
  return true;
}

}  // namespace

SpanCoefficients& span_coefficients() { return g_coefficients; }
SpanResults& spans() { return g_spans; }

void prepare_spans() {
  prepare_sphere_coefficients(g_coefficients);
  prepare_shadow_coefficients(g_coefficients);
}

void sphere_span(int16_t py) {
  const SpanCoefficients& c = g_coefficients;
  SpanResults& r = g_spans;
  real48 x1, x2;
  if (!solve_row(py, c.sp_a, c.sp_b1, c.sp_b0, c.sp_c2, c.sp_c1, c.sp_c0, x1, x2)) {
    r.row_in_sphere = false;  // the row misses the sphere
    return;
  }
  // A root whose ray points away from the sphere belongs to the half of the
  // solution behind the camera.
  const bool back1 = (x1 * c.eh + py * c.eu) + c.ev <= 0;
  const bool back2 = (x2 * c.eh + py * c.eu) + c.ev <= 0;
  int16_t left = to_screen_int(x1);
  int16_t right = to_screen_int(x2);
  const int16_t cx = screen().centre_x;
  r.left_at_border = back1;
  r.right_at_border = back2;
  if (!back1 && !back2) {
    if (left > cx || right < -cx) {
      r.row_in_sphere = false;  // wholly beside the picture
    } else {
      if (left < -cx) {
        left = -cx;
        r.left_at_border = true;
      }
      if (right > cx) {
        right = cx;
        r.right_at_border = true;
      }
      r.row_in_sphere = true;
    }
  } else if (!back1) {  // only x1 is in front: the span runs from the left border to it
    if (left < -cx) {
      r.row_in_sphere = false;
    } else if (left > cx) {
      left = -cx;
      right = cx;
      r.left_at_border = r.right_at_border = true;
      r.row_in_sphere = true;
    } else {
      right = left;
      left = -cx;
      r.left_at_border = true;
      r.right_at_border = false;
      r.row_in_sphere = true;
    }
  } else if (back2) {  // both behind the camera
    r.row_in_sphere = false;
  } else {  // only x2 is in front: the span runs from it to the right border
    if (right > cx) {
      r.row_in_sphere = false;
    } else if (right < -cx) {
      left = -cx;
      right = cx;
      r.left_at_border = r.right_at_border = true;
      r.row_in_sphere = true;
    } else {
      left = right;
      right = cx;
      r.left_at_border = false;
      r.right_at_border = true;
      r.row_in_sphere = true;
    }
  }
  r.span_left = left;
  r.span_right = right;
}

void shadow_span(int16_t py) {
  const SpanCoefficients& c = g_coefficients;
  SpanResults& r = g_spans;
  real48 x1, x2;
  if (!solve_row(py, c.sw_a, c.sw_b1, c.sw_b0, c.sw_c2, c.sw_c1, c.sw_c0, x1, x2)) {
    r.shadow_in_row = false;
    return;
  }
  // A root on the half of the double cone behind the lamp is no shadow.
  const bool far1 = (x1 * c.side_p + py * c.side_r) + c.side_0 >= 0;
  const bool far2 = (x2 * c.side_p + py * c.side_r) + c.side_0 >= 0;
  int16_t left = to_screen_int(x1);
  int16_t right = to_screen_int(x2);
  const int16_t cx = screen().centre_x;
  if (!far1 && !far2) {
    r.shadow_in_row = !(left > cx || right < -cx);
    if (r.shadow_in_row) {
      left = std::max<int16_t>(left, -cx);
      right = std::min<int16_t>(right, cx);
    }
  } else if (!far1) {
    r.shadow_in_row = left >= -cx;
    if (r.shadow_in_row) {
      right = std::min<int16_t>(left, cx);
      left = -cx;
    }
  } else if (far2) {
    r.shadow_in_row = false;
  } else {
    r.shadow_in_row = right <= cx;
    if (r.shadow_in_row) {
      left = std::max<int16_t>(right, -cx);
      right = cx;
    }
  }
  r.shadow_left = left;
  r.shadow_right = right;
}

}  // namespace spheretrace
