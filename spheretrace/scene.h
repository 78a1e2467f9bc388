// The program-wide values of the ray tracer: the scene as typed in the
// dialog, the screen it is drawn on, and prepare_scene, which derives every
// constant of the drawing from them before the mode prompt.
//
// World coordinates: the floor is the plane z = 0, z grows upwards. Picture
// coordinates px (columns, to the right) and py (rows, upwards) count from
// the screen centre: screen column = px + centre_x, screen row = centre_y - py.
#pragma once

#include <cstdint>

#include "spheretrace/arithmetic.h"

namespace spheretrace {

struct Scene {
  vec3 sphere_centre;    // M
  real48 sphere_radius;  // r
  real48 radius_sq;      // r^2, formed when r is read
  vec3 lamp;             // L
  vec3 camera;           // K
  vec3 view;             // V: from the eye through the screen centre, any length
  real48 aperture_h;     // half-angles of the view; degrees as typed, radians
  real48 aperture_v;     //   once prepare_scene has run
  real48 refr_index;     // n
  real48 refr_index_sq;  // n^2, formed by prepare_scene
};

struct Screen {
  int graph_driver = 0;  // given to gfx_open (0 detects) and returned by it
  int graph_mode = 0;    // given to gfx_set_mode
  int ink = 7;           // colour of single pixels
  int max_x = 0;         // largest x and y of the mode the picture is computed for
  int max_y = 0;
  int16_t centre_x = 0;  // screen column of picture column 0
  int16_t centre_y = 0;  // screen row of picture row 0
  int16_t screen_row = 0;  // the row being drawn, set by the row loops
};

Scene& scene();
Screen& screen();

// Sets max_x, max_y and the centre from the mode's largest x and y:
// centre = max - (max + 1) div 2.
void set_screen_size(int max_x, int max_y);

// Derives the camera steps, the shadow cone and the row coefficients from
// the scene and the screen size. Degenerate scenes stop here with run-time
// error 200, 205 or 207 (a view vector with x = y = 0 divides by zero).
void prepare_scene();

}  // namespace spheretrace
