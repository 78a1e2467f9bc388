// The sphere's and the shadow's extent on one picture row. Both questions
// are quadratics in the picture column px whose coefficients depend on the
// row py: a px^2 - 2 b px + c >= 0. prepare_spans sets the coefficients once;
// sphere_span and shadow_span solve one row each and clip the result to the
// picture (columns -centre_x .. centre_x).
#pragma once

#include <cstdint>

#include "spheretrace/arithmetic.h"

namespace spheretrace {

struct SpanCoefficients {
  // Sphere: (d . E)^2 - |d|^2 G >= 0 for d = V + py U + px H.
  real48 eh, eu, ev;
  real48 sp_a, sp_c2, sp_b1, sp_b0, sp_c1, sp_c0;
  // Shadow: q^2 S(X / q, Y / q) >= 0 for the pixel's floor point.
  real48 sw_a, sw_c2, sw_b1, sw_b0, sw_c1, sw_c0;
  // q ((F - L) . D) = px side_p + py side_r + side_0: which half of the
  // double cone a root lies on.
  real48 side_p, side_r, side_0;
};

// The results of the last row solved.
struct SpanResults {
  bool row_in_sphere = false;
  int16_t span_left = 0, span_right = 0;  // the sphere's first and last column
  bool left_at_border = false;            // that end is the picture border,
  bool right_at_border = false;           //   not the sphere's outline
  bool shadow_in_row = false;
  int16_t shadow_left = 0, shadow_right = 0;
};

SpanCoefficients& span_coefficients();
SpanResults& spans();

// Sets the coefficients from the geometry (prepare_camera and
// prepare_shadow_cone must have run).
void prepare_spans();

// Sets row_in_sphere and, when it is true, the span and its end flags. A row
// that misses the sphere leaves span and flags as they were. sp_a = 0 (a
// horizontal aperture of 0) stops with 200 on the first row that is not
// missed.
void sphere_span(int16_t py);
// Sets shadow_in_row and, when it is true, shadow_left and shadow_right.
void shadow_span(int16_t py);

}  // namespace spheretrace
