// Ray geometry: the camera's step vectors, the lamp's shadow cone on the
// floor, the mapping of a picture row to floor points, and the path of one
// pixel's ray through the glass sphere (two refractions) to the floor.
#pragma once

#include <cstdint>

#include "spheretrace/arithmetic.h"
#include "spheretrace/real_lanes.h"

namespace spheretrace {

struct Geometry {
  vec3 step_h;            // H: world offset of one picture column (H.z is 0, never used)
  vec3 step_v;            // U: world offset of one picture row, upwards
  vec3 lamp_to_centre;    // D = M - L
  real48 lamp_dot;        // DL = D . L
  vec3 camera_to_centre;  // E = M - K
  real48 camera_gap;      // G = |E|^2 - r^2 (negative: the camera is inside)
  // The shadow cone on the floor, S(F) >= 0 where the line from the lamp
  // through F = (fx, fy, 0) meets the sphere; see shadow_cone_value.
  real48 sh_xx, sh_yy, sh_xy, sh_x, sh_y, sh_1;
};

Geometry& geometry();

// Turns the aperture angles into radians (in place, with the factor
// 0.017453295) and sets H and U from V and the screen size, so that
// |H| * halfW = |V| * tan(h) and |U| * halfH = |V| * tan(v).
void prepare_camera();
// n^2, D, DL, the cone coefficients, E and G.
void prepare_shadow_cone();

// S(F) = ((fx sh_xx + sh_x) fx + (fy sh_yy + sh_y) fy) + (fx fy) sh_xy + sh_1.
real48 shadow_cone_value(real48 fx, real48 fy);
// Whether the lit floor point F is in the sphere's shadow: F lies on the
// sphere's side of the lamp ((F - L) . D >= 0) and S(F) >= 0. The cone is
// evaluated only for points on that side.
bool in_shadow(real48 fx, real48 fy);

// The floor seen by one picture row below the horizon: column px sees
// (px * ax + bx, px * ay + by).
struct FloorRow {
  real48 ax, bx, ay, by;
};
FloorRow& floor_row();
void floor_row_map(int16_t py);

// Where the ray of pixel (px, py) ends after passing through the sphere.
enum class RayEnd {
  unlit,   // total reflection, or the ray leaves upwards into the sky
  floor,   // a lit floor point (fx, fy)
  shadow,  // a floor point in the sphere's shadow
};
// Follows the ray of a pixel inside the sphere's outline: entry point,
// refraction into the glass, exit point, refraction out, floor.
RayEnd trace_sphere_ray(int16_t px, int16_t py, real48& fx, real48& fy);

// The end of one pixel's ray as trace_sphere_rays tells it.
struct RayLane {
  bool retrace;   // a value on its way lay outside what the checked arithmetic
                  // passes unchanged: trace it again with trace_sphere_ray
  bool unlit;     // else: it ended unlit (total reflection, or the sky)
  real48 fx, fy;  // else: the floor point it reaches (the shadow not yet tested)
};
// trace_sphere_ray for the pixels px0 .. px0 + kRealLanes - 1 of row py at
// once, unchecked (real_lanes.h). Only where lanes_in_use().
void trace_sphere_rays(int px0, int16_t py, RayLane (&lanes)[kRealLanes]);

// Draws the pixels of row py strictly between the outline columns left and
// right, each by its own ray, on screen().screen_row; neighbouring pixels
// side by side where lanes_in_use().
void draw_sphere_interior(int16_t py, int16_t left, int16_t right);

}  // namespace spheretrace
