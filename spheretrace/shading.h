// Pixel shading: the picture has two tones per pixel, so the floor shows a
// checkerboard of unit squares (one dark square carries a small emblem) and
// the sphere's shadow shows as a 50 % half-tone fixed to the screen. Pixels
// are only ever set, in screen().ink, never cleared.
#pragma once

#include <array>
#include <cstdint>

#include "spheretrace/arithmetic.h"

namespace spheretrace {

// The emblem: 10 x 10 cells, non-zero where set, stored row by row with the
// outer index j (1..10) along the floor's x direction and the inner index i
// (1..10) along its y direction: byte (j - 1) * 10 + (i - 1). It reads
// correctly seen from above with x to the right and y up the page.
extern const std::array<uint8_t, 100> emblem;

// Whether the emblem cell [j, i] (both 1..10) is set.
inline bool emblem_cell(int j, int i) { return emblem[(j - 1) * 10 + (i - 1)] != 0; }

// Whether the emblem square's point (fx, fy), 0 <= fx < 1 and
// 3 <= fy < 4, falls on a set cell.
bool emblem_point_set(real48 fx, real48 fy);

// Whether the lit floor point (fx, fy) shows as a set pixel: the light
// squares (the parities of ix = to_screen_int(fx) and iy = to_screen_int(fy)
// agree, the square at the origin is light) and the emblem's set cells in
// the dark square 0 <= fx < 1, 3 <= fy < 4. Inline: it runs for every floor
// pixel.
inline bool floor_point_set(real48 fx, real48 fy) {
  const int16_t ix = to_screen_int(fx);
  const int16_t iy = to_screen_int(fy);
  if (((ix ^ iy) & 1) == 0) return true;  // a light square
  if (iy != 3 || ix != 0) return false;   // a dark square
  return emblem_point_set(fx, fy);
}

// Whether the half-tone sets screen pixel (x, y): both even or both odd.
inline bool halftone_set(int x, int y) { return ((x ^ y) & 1) == 0; }

// Sets the half-tone pixels of screen row y from picture column x1 to x2,
// both included; nothing when x1 > x2.
void halftone_span(int16_t x1, int16_t y, int16_t x2);

// Sets the pixel of picture column px on screen().screen_row if the floor
// point (fx, fy) shows as set.
void floor_pixel(int16_t px, real48 fx, real48 fy);

}  // namespace spheretrace
