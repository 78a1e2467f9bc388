/*
 * Turns the machine's colour numbers into 0xRRGGBB frames and enlarges frames by whole factors;
 * the one-argument render_graphics hands the live framebuffer to the span version, which does the
 * work.
 */
#include "host/window/window_render.h"

#include <algorithm>

namespace dospc {

void render_graphics(const Video& video, Frame& frame) { render_graphics(video, video.framebuffer, frame); }

void render_graphics(const Video& video, std::span<const uint8_t> pixels, Frame& frame) {
  int w = std::max(video.width, 1), h = std::max(video.height, 1);
  if (frame.width != w || frame.height != h) frame.resize(w, h);
  std::size_t n = std::min(frame.pixels.size(), pixels.size());
  // Only the low four bits index the palette, so colour number 0x1F shows as palette entry 0x0F.
  for (std::size_t i = 0; i < n; ++i) frame.pixels[i] = video.palette[pixels[i] & 0x0F];
  // When the pixel span is shorter than the frame, the rest of the frame takes palette colour 0.
  std::fill(frame.pixels.begin() + static_cast<std::ptrdiff_t>(n), frame.pixels.end(),
            video.palette[0]);
}

void expand_frame(const Frame& src, int ix, int iy, Frame& out) {
  ix = std::max(ix, 1);
  iy = std::max(iy, 1);
  if (out.width != src.width * ix || out.height != src.height * iy)
    out.resize(src.width * ix, src.height * iy);
  for (int y = 0; y < src.height; ++y) {
    uint32_t* first = &out.pixels[static_cast<std::size_t>(y) * iy * out.width];
    const uint32_t* in = &src.pixels[static_cast<std::size_t>(y) * src.width];
    for (int x = 0; x < src.width; ++x) std::fill(first + x * ix, first + (x + 1) * ix, in[x]);
    // Each source row is expanded once into its first output row, then copied down, so with iy 3
    // output rows 1 and 2 repeat row 0.
    for (int r = 1; r < iy; ++r) std::copy(first, first + out.width, first + r * out.width);
  }
}

}  // namespace dospc
