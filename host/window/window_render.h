// The pictures the window shows, drawn from the machine without any window
// system: the text screen as the adapter's monitor shows it
// (host/text_render.h) and the graphics framebuffer in its palette colours.
// Pixels are 0xRRGGBB.
#pragma once

#include <span>

#include "host/frame.h"
#include "host/text_render.h"
#include "machine/machine.h"

namespace dospc {

// Draws the graphics framebuffer into frame (the mode's width x height).
void render_graphics(const Video& video, Frame& frame);
// Draws pixels, colour numbers laid out as video's framebuffer (such as
// the framebuffer with the mouse pointer over it), into frame in video's
// palette.
void render_graphics(const Video& video, std::span<const uint8_t> pixels, Frame& frame);

// Copies src into out with each pixel repeated ix times across and iy times
// down: the sharp first step of scaling a picture with non-square pixels.
void expand_frame(const Frame& src, int ix, int iy, Frame& out);

}  // namespace dospc
