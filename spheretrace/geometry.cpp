#include "spheretrace/geometry.h"

#include "spheretrace/scene.h"
#include "spheretrace/shading.h"

namespace spheretrace {

namespace {
Geometry g_geometry;
FloorRow g_floor_row;
}  // namespace

Geometry& geometry() { return g_geometry; }
FloorRow& floor_row() { return g_floor_row; }

void prepare_camera() {
  Scene& s = scene();
  Geometry& g = g_geometry;
  const vec3& v = s.view;
  // Degrees to radians with the program's own factor, not exactly pi / 180.
  s.aperture_h = s.aperture_h * real48(0.017453295);
  s.aperture_v = s.aperture_v * real48(0.017453295);
  // H lies in the floor plane at right angles to V; U is at right angles to
  // both and points upwards.
  g.step_h = {v.y, -v.x, real48()};
  g.step_v = {-v.x * v.z, -v.y * v.z, v.x * v.x + v.y * v.y};
  const real48 half_w((screen().max_x + 1) / 2);
  const real48 half_h((screen().max_y + 1) / 2);
  const real48 kh = (sqrt_of(v.z * v.z / g.step_v.z + 1) / half_w) * tan_of(s.aperture_h);
  g.step_h.x = kh * g.step_h.x;
  g.step_h.y = kh * g.step_h.y;
  const real48 kv = ((1 / sqrt_of(g.step_v.z)) / half_h) * tan_of(s.aperture_v);
  vec_scale(g.step_v, kv);
}

void prepare_shadow_cone() {
  Scene& s = scene();
  Geometry& g = g_geometry;
  s.refr_index_sq = s.refr_index * s.refr_index;
  const vec3& l = s.lamp;
  vec3& d = g.lamp_to_centre;
  vec_sub(s.sphere_centre, l, d);
  g.lamp_dot = vec_dot(d, l);
  // The cone of lines from the lamp touching the sphere: ((F - L) . D)^2 >=
  // |F - L|^2 * k, written out for floor points F = (fx, fy, 0).
  const real48 k = vec_norm_sq(d) - s.radius_sq;
  g.sh_xx = d.x * d.x - k;
  g.sh_yy = d.y * d.y - k;
  g.sh_xy = (2 * d.x) * d.y;
  g.sh_x = ((l.x * k) - (g.lamp_dot * d.x)) * 2;
  g.sh_y = ((l.y * k) - (g.lamp_dot * d.y)) * 2;
  g.sh_1 = g.lamp_dot * g.lamp_dot - vec_norm_sq(l) * k;
  vec_sub(s.sphere_centre, s.camera, g.camera_to_centre);
  g.camera_gap = vec_norm_sq(g.camera_to_centre) - s.radius_sq;
}

real48 shadow_cone_value(real48 fx, real48 fy) {
  const Geometry& g = g_geometry;
  return (((fx * g.sh_xx + g.sh_x) * fx + (fy * g.sh_yy + g.sh_y) * fy) + (fx * fy) * g.sh_xy) +
         g.sh_1;
}

bool in_shadow(real48 fx, real48 fy) {
  const Geometry& g = g_geometry;
  if (fx * g.lamp_to_centre.x + fy * g.lamp_to_centre.y < g.lamp_dot) return false;
  return shadow_cone_value(fx, fy) >= 0;
}

void floor_row_map(int16_t py) {
  const Geometry& g = g_geometry;
  const vec3& u = g.step_v;
  const vec3& v = scene().view;
  const vec3& k = scene().camera;
  // The ray K + t d meets the floor at t = -K.z / d.z; q = d.z is negative
  // below the horizon.
  const real48 q = py * u.z + v.z;
  g_floor_row.ax = (-k.z * g.step_h.x) / q;
  g_floor_row.bx = k.x - ((py * u.x + v.x) * k.z) / q;
  g_floor_row.ay = (-k.z * g.step_h.y) / q;
  g_floor_row.by = k.y - ((py * u.y + v.y) * k.z) / q;
}

RayEnd trace_sphere_ray(int16_t px, int16_t py, real48& fx, real48& fy) {
  const Scene& s = scene();
  const Geometry& g = g_geometry;
  const vec3& m = s.sphere_centre;
  const real48 r = s.sphere_radius;
  const real48 r2 = s.radius_sq;
  const real48 n = s.refr_index;

  // The pixel's ray direction d = V + py U + px H.
  vec3 d = g.step_v;
  vec_scale(d, real48(py));
  vec_add(d, s.view, d);
  d.x = px * g.step_h.x + d.x;
  d.y = px * g.step_h.y + d.y;
  const real48 dd = vec_norm_sq(d);
  const real48 de = vec_dot(g.camera_to_centre, d);

  // Entry point: the nearer root of |K + t d - M|^2 = r^2.
  const real48 t = (de - sqrt_of(de * de - dd * g.camera_gap)) / dd;
  vec3 p = d;
  vec_scale(p, t);
  vec_add(p, s.camera, p);

  // Entry normal N (into the sphere, length r); d scaled to length r too, so
  // that c is the cosine of the angle of incidence.
  vec3 normal;
  vec_sub(m, p, normal);
  vec_scale(d, r / sqrt_of(dd));
  real48 c = vec_dot(normal, d) / r2;
  real48 disc = (c * c + s.refr_index_sq) - 1;
  if (disc < 0) return RayEnd::unlit;

  // Refraction into the glass: N - (N - d) / ((sqrt(disc) - c) + 1) points
  // along the refracted ray, with length f n r.
  vec_sub(normal, d, d);
  const real48 f = 1 / ((sqrt_of(disc) - c) + 1);
  vec_scale(d, f);
  vec_sub(normal, d, d);

  // Exit point: d becomes the chord from entry to exit.
  const real48 fnr = (f * n) * r;
  vec_scale(d, (vec_dot(normal, d) * 2) / (fnr * fnr));
  vec_add(p, d, p);

  // Exit normal (out of the sphere) and refraction out of the glass.
  vec_sub(p, m, normal);
  vec_scale(d, r / sqrt_of(vec_norm_sq(d)));
  c = vec_dot(normal, d) / r2;
  vec_sub(normal, d, d);
  disc = ((1 / s.refr_index_sq) + c * c) - 1;
  if (disc < 0) return RayEnd::unlit;  // total internal reflection
  vec_scale(d, 1 / ((sqrt_of(disc) - c) + 1));
  vec_sub(normal, d, d);

  if (d.z >= 0) return RayEnd::unlit;  // into the sky
  const real48 t_floor = (-p.z) / d.z;
  fx = t_floor * d.x + p.x;
  fy = t_floor * d.y + p.y;
  return in_shadow(fx, fy) ? RayEnd::shadow : RayEnd::floor;
}

namespace {

// The lanes that leave the ray's path where a condition holds: from then on
// they are settled, and to be traced again if a value was noted before.
struct LaneExits {
  LaneMask settled, retrace;
  LANES_INLINE void leave_where(LaneMask ends) {
    const LaneMask now = ends & ~settled;
    settled |= now;
    retrace |= now & RealLanes::watch();
  }
};

// Shades the pixel of column px on the current row by where its ray ended.
void shade_ray_end(int16_t px, RayEnd end, real48 fx, real48 fy) {
  switch (end) {
    case RayEnd::unlit:
      break;
    case RayEnd::floor:
      floor_pixel(px, fx, fy);
      break;
    case RayEnd::shadow:
      halftone_span(px, screen().screen_row, px);
      break;
  }
}

// Shades the pixel of a lane; a lane the fast way could not vouch for is
// traced again the checked way, which may stop the program exactly where
// the rays one by one would have.
void shade_lane(const RayLane& lane, int16_t px, int16_t py) {
  real48 fx = lane.fx, fy = lane.fy;
  RayEnd end = RayEnd::unlit;
  if (lane.retrace) {
    end = trace_sphere_ray(px, py, fx, fy);
  } else if (!lane.unlit) {
    end = in_shadow(fx, fy) ? RayEnd::shadow : RayEnd::floor;
  }
  shade_ray_end(px, end, fx, fy);
}

}  // namespace

// trace_sphere_ray's steps for kRealLanes pixels side by side: the same
// operations in the same order, up to the shadow test (which the caller
// makes per pixel). A lane goes on where its single ray would have ended;
// what it computes then is not used.
LANES_TARGET void trace_sphere_rays(int px0, int16_t py, RayLane (&lanes)[kRealLanes]) {
  const Scene& s = scene();
  const Geometry& g = g_geometry;
  const vec3_lanes m = lanes_of(s.sphere_centre);
  const RealLanes r = s.sphere_radius;
  const RealLanes r2 = s.radius_sq;
  const RealLanes n = s.refr_index;
  const real48 zero, one(1), two(2);
  const RealLanes px = RealLanes::counting_from(px0);
  RealLanes::clear_watch();
  LaneExits exits;

  // The pixels' ray directions d = V + py U + px H.
  vec3_lanes d = lanes_of(g.step_v);
  vec_scale(d, real48(py));
  vec_add(d, lanes_of(s.view), d);
  d.x = px * g.step_h.x + d.x;
  d.y = px * g.step_h.y + d.y;
  const RealLanes dd = vec_norm_sq(d);
  const RealLanes de = vec_dot(lanes_of(g.camera_to_centre), d);

  // Entry point, entry normal, cosine of incidence.
  const RealLanes t = (de - sqrt_of(de * de - dd * g.camera_gap)) / dd;
  vec3_lanes p = d;
  vec_scale(p, t);
  vec_add(p, lanes_of(s.camera), p);
  vec3_lanes normal;
  vec_sub(m, p, normal);
  vec_scale(d, r / sqrt_of(dd));
  RealLanes c = vec_dot(normal, d) / r2;
  RealLanes disc = (c * c + s.refr_index_sq) - one;
  exits.leave_where(disc < zero);

  // Refraction into the glass, exit point.
  vec_sub(normal, d, d);
  const RealLanes f = one / ((sqrt_of(disc) - c) + one);
  vec_scale(d, f);
  vec_sub(normal, d, d);
  const RealLanes fnr = (f * n) * r;
  vec_scale(d, (vec_dot(normal, d) * two) / (fnr * fnr));
  vec_add(p, d, p);

  // Exit normal and refraction out of the glass.
  vec_sub(p, m, normal);
  vec_scale(d, r / sqrt_of(vec_norm_sq(d)));
  c = vec_dot(normal, d) / r2;
  vec_sub(normal, d, d);
  disc = ((one / RealLanes(s.refr_index_sq)) + c * c) - one;
  exits.leave_where(disc < zero);  // total internal reflection
  vec_scale(d, one / ((sqrt_of(disc) - c) + one));
  vec_sub(normal, d, d);

  exits.leave_where(d.z >= zero);  // into the sky
  const RealLanes t_floor = (-p.z) / d.z;
  const RealLanes fx = t_floor * d.x + p.x, fy = t_floor * d.y + p.y;
  const LaneMask retrace = exits.retrace | (~exits.settled & RealLanes::watch());
  for (int i = 0; i < kRealLanes; ++i)
    lanes[i] = {retrace[i], exits.settled[i], real48(fx.lane(i)), real48(fy.lane(i))};
}

void draw_sphere_interior(int16_t py, int16_t left, int16_t right) {
  if (!lanes_in_use()) {
    for (int px = left + 1; px <= right - 1; ++px) {
      real48 fx, fy;
      const int16_t col = static_cast<int16_t>(px);
      shade_ray_end(col, trace_sphere_ray(col, py, fx, fy), fx, fy);
    }
    return;
  }
  // Groups of neighbouring pixels; lanes past the last pixel are not used.
  RayLane lanes[kRealLanes];
  for (int px0 = left + 1; px0 <= right - 1; px0 += kRealLanes) {
    trace_sphere_rays(px0, py, lanes);
    for (int i = 0; i < kRealLanes && px0 + i <= right - 1; ++i)
      shade_lane(lanes[i], static_cast<int16_t>(px0 + i), py);
  }
}

}  // namespace spheretrace
