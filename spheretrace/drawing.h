// The drawing mode: the full picture, row by row from the bottom of the
// screen to the top. Each row is solved for the sphere's extent; the outline
// is drawn as lines and pixels, the pixels inside it are traced through the
// glass, and the floor and shadow outside it are mapped and shaded.
#pragma once

#include <cstdint>

namespace spheretrace {

// Draws the picture on the cleared graphics screen, beeps twice and waits
// until a key is pressed; the key is left unread.
void draw_picture();
// Draws the floor and shadow pixels of row py (below the horizon) outside
// the sphere's span of that row.
void draw_floor_row(int16_t py);
// Shades the floor of the current row from picture column a to b, both
// included; nothing when a > b.
void floor_run(int a, int b);

}  // namespace spheretrace
