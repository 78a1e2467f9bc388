// The mouse pointer over the graphics picture, for the hosts that show it.
// The framebuffer keeps the picture as the program drew it; the pointer is
// drawn into a copy, as the driver's pointer sat on the real screen without
// becoming part of the program's picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/machine.h"

namespace dospc {

// Whether the pointer belongs over the picture now: a driver is installed,
// its show counter says visible and the graphics screen is shown.
bool pointer_shown(const Machine& m);

// Draws the driver's pointer into frame, a picture of width x height colour
// numbers laid out as the framebuffer: each pixel under the 16 x 16 shape
// becomes (pixel AND screen-mask bit) XOR cursor-mask bit, taken over all of
// color_bits (the mode's colour bits: 1, 3 or 15), so a 0/0 pixel is black,
// 0/1 the largest colour, 1/0 unchanged and 1/1 inverted. The shape's hot
// spot sits at the driver's position; what falls off the picture is cut.
void draw_pointer(const MouseDriver& driver, int width, int height, uint8_t color_bits,
                  std::span<uint8_t> frame);

// The framebuffer with the pointer drawn over it when pointer_shown, as a
// new picture; the framebuffer itself is not changed.
std::vector<uint8_t> frame_with_pointer(const Machine& m);

}  // namespace dospc
