#include "spheretrace/shading.h"

#include <algorithm>

#include "foundation/graphics.h"
#include "spheretrace/scene.h"

namespace spheretrace {

namespace {

// The emblem as it looks from above, top row (largest y) first, x to the
// right: a K, for Kugel, with a dark margin so that it stands apart from
// the light squares around it.
constexpr const char* kEmblemArt[10] = {
    "..........",
    "..##...##.",
    "..##..##..",
    "..##.##...",
    "..####....",
    "..####....",
    "..##.##...",
    "..##..##..",
    "..##...##.",
    "..........",
};

constexpr std::array<uint8_t, 100> make_emblem() {
  std::array<uint8_t, 100> table{};
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 10; ++i)
      table[(j - 1) * 10 + (i - 1)] = kEmblemArt[10 - i][j - 1] == '#' ? 1 : 0;
  return table;
}

}  // namespace

const std::array<uint8_t, 100> emblem = make_emblem();

bool emblem_point_set(real48 fx, real48 fy) {
  // Each cell covers 0.1 x 0.1. A product that rounds up
  // to 10.0 just below the square's far edge shows the last cell.
  const int i = std::min(trunc_of((fy - real48(3.0)) * real48(10.0)) + 1, 10);
  const int j = std::min(trunc_of(fx * real48(10.0)) + 1, 10);
  return emblem_cell(j, i);
}

void halftone_span(int16_t x1, int16_t y, int16_t x2) {
  const int cx = screen().centre_x;
  const int ink = screen().ink;
  int x = x1 + cx;
  if (!halftone_set(x, y)) ++x;
  for (; x <= x2 + cx; x += 2) dospc::gfx_set_pixel(x, y, ink);
}

void floor_pixel(int16_t px, real48 fx, real48 fy) {
  if (floor_point_set(fx, fy))
    dospc::gfx_set_pixel(px + screen().centre_x, screen().screen_row, screen().ink);
}

}  // namespace spheretrace
