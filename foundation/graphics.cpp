#include "foundation/graphics.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/gfxdriver_images.h"
#include "foundation/platform.h"
#include "machine/font8x8.h"

namespace dospc {
namespace {

// The twelve fill patterns: 8 rows of an 8 x 8 cell, bit 7 the leftmost
// pixel. A set bit takes the fill colour, a clear bit the background. The
// cell is anchored to the screen, so neighbouring bars join seamlessly.
constexpr std::array<std::array<uint8_t, 8>, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 2 line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slash
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4 slash
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // 5 backslash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6 light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 diagonal cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // 10 wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
}};

Video& video() { return machine().video; }

bool fail(int status) {
  video().gfx.status = status;
  return false;
}

// Recomputes where pixels may land from the viewport and the screen.
void update_clip(Video& v) {
  GraphicsState& g = v.gfx;
  if (!g.open) {
    g.clip_left = g.clip_top = 0;
    g.clip_right = g.clip_bottom = -1;
  } else if (g.viewport.clip) {
    g.clip_left = g.viewport.left, g.clip_top = g.viewport.top;
    g.clip_right = g.viewport.right, g.clip_bottom = g.viewport.bottom;
  } else {
    g.clip_left = g.clip_top = 0;
    g.clip_right = v.width - 1, g.clip_bottom = v.height - 1;
  }
}

void set_defaults(Video& v) {
  GraphicsState& g = v.gfx;
  g.viewport = GfxViewport{0, 0, v.width - 1, v.height - 1, true};
  g.color = v.max_color;
  g.background = 0;
  g.fill_pattern = 1;
  g.fill_color = v.max_color;
  g.pos_x = g.pos_y = 0;
  update_clip(v);
}

// Shows mode `mode` of `driver` on a blank screen with the default settings.
void enter_mode(int driver, int mode) {
  Machine& m = machine();
  m.video.set_mode(driver, mode);
  set_defaults(m.video);
  m.video.graphics_on = m.video.graphics_shown = true;
  int bios_mode = gfx_mode_info(driver, mode)->bios_mode;
  // Hercules and 3270 graphics have no BIOS mode; the byte stays as it was.
  if (bios_mode >= 0) m.bios_video_mode = static_cast<uint8_t>(bios_mode);
}

inline void plot(Video& v, int x, int y, uint8_t color) {
  const GraphicsState& g = v.gfx;
  if (x < g.clip_left || x > g.clip_right || y < g.clip_top || y > g.clip_bottom) return;
  v.framebuffer[static_cast<std::size_t>(y) * v.width + x] = color;
}

uint8_t mode_color(const Video& v, int color) { return static_cast<uint8_t>(color & v.max_color); }

// A Bresenham walk along the major axis. Step i (0..major_len) is at major
// position major0 + major_step * i and minor offset round(i * minor_len /
// major_len), halves rounded up, so both ends are exact. Only the steps
// whose major position lies inside [major_lo, major_hi] are walked, which
// keeps far-off coordinates cheap. plot_at(major, minor) draws one pixel.
template <typename Plot>
void walk_line(int major0, int minor0, long long major_len, long long minor_len, int major_step,
               int minor_step, int major_lo, int major_hi, Plot plot_at) {
  long long first, last;
  if (major_step > 0) {
    first = std::max(0LL, static_cast<long long>(major_lo) - major0);
    last = std::min(major_len, static_cast<long long>(major_hi) - major0);
  } else {
    first = std::max(0LL, static_cast<long long>(major0) - major_hi);
    last = std::min(major_len, static_cast<long long>(major0) - major_lo);
  }
  if (first > last) return;
  long long twice_major = 2 * major_len;
  long long numerator = 2 * first * minor_len + major_len;
  long long offset = numerator / twice_major, rest = numerator % twice_major;
  for (long long i = first; i <= last; ++i) {
    plot_at(static_cast<int>(major0 + major_step * i), static_cast<int>(minor0 + minor_step * offset));
    rest += 2 * minor_len;
    if (rest >= twice_major) rest -= twice_major, ++offset;
  }
}

// A line between two screen points, clipped, in colour.
void draw_line_abs(Video& v, int x1, int y1, int x2, int y2, uint8_t color) {
  const GraphicsState& g = v.gfx;
  if (g.clip_right < g.clip_left) return;
  long long dx = std::llabs(static_cast<long long>(x2) - x1);
  long long dy = std::llabs(static_cast<long long>(y2) - y1);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  if (dx == 0 && dy == 0) return plot(v, x1, y1, color);
  if (dx >= dy) {
    walk_line(x1, y1, dx, dy, sx, sy, g.clip_left, g.clip_right,
              [&](int x, int y) { plot(v, x, y, color); });
  } else {
    walk_line(y1, x1, dy, dx, sy, sx, g.clip_top, g.clip_bottom,
              [&](int y, int x) { plot(v, x, y, color); });
  }
}

// Fills the rectangle of screen pixels between two corners, cut to the
// inclusive bounds (l, t)-(r, b), in the 8 x 8 pattern.
void fill_abs(Video& v, int x1, int y1, int x2, int y2, int l, int t, int r, int b,
              const std::array<uint8_t, 8>& pattern, uint8_t ink, uint8_t paper) {
  int left = std::max(std::min(x1, x2), l), right = std::min(std::max(x1, x2), r);
  int top = std::max(std::min(y1, y2), t), bottom = std::min(std::max(y1, y2), b);
  for (int y = top; y <= bottom; ++y) {
    uint8_t bits = pattern[y & 7];
    uint8_t* row = &v.framebuffer[static_cast<std::size_t>(y) * v.width];
    for (int x = left; x <= right; ++x) row[x] = (bits >> (7 - (x & 7))) & 1 ? ink : paper;
  }
}

void changed(Video& v) {
  ++v.generation;
  platform_present();
}

}  // namespace

int gfx_register_driver(const void* image) {
  std::span<const int> drivers = gfx_family_drivers(gfx_image_family(image));
  GraphicsState& g = video().gfx;
  if (drivers.empty()) return g.status = gfx_invalid_driver;
  for (int driver : drivers) g.registered[driver] = true;
  return drivers.front();
}

int gfx_detect(int* mode) {
  Adapter a = video().adapter;
  if (mode) *mode = adapter_top_mode(a);
  return adapter_driver(a);
}

void gfx_open(int& driver, int& mode, std::string_view /*driver_path*/) {
  // Drivers come only from registered images: there are no driver files on
  // the emulated disk, so driver_path is never searched.
  Machine& m = machine();
  GraphicsState& g = m.video.gfx;
  int chosen = driver, chosen_mode = mode;
  if (chosen == gfx_detect_driver) {
    chosen = gfx_detect(&chosen_mode);
    if (chosen < 0) return void(fail(gfx_no_adapter));
  } else if (chosen < gfx_cga || chosen > gfx_pc3270 || chosen == 6) {
    return void(fail(gfx_invalid_driver));
  } else if (!adapter_runs_driver(m.video.adapter, chosen)) {
    return void(fail(gfx_no_adapter));
  }
  if (!g.registered[chosen]) return void(fail(gfx_driver_not_found));
  if (!gfx_mode_info(chosen, chosen_mode)) return void(fail(gfx_invalid_mode));
  if (!g.open) g.saved_bios_mode = m.bios_video_mode;
  g.open = true;
  enter_mode(chosen, chosen_mode);
  g.status = gfx_ok;
  driver = chosen;
  mode = chosen_mode;
  m.trace_event("gfx_open", {trace_num("driver", chosen), trace_num("mode", chosen_mode)});
  changed(m.video);
}

int gfx_result() {
  GraphicsState& g = video().gfx;
  int status = g.status;
  g.status = gfx_ok;
  return status;
}

void gfx_set_mode(int mode) {
  Machine& m = machine();
  if (!m.video.gfx.open) return void(fail(gfx_not_open));
  if (!gfx_mode_info(m.video.driver, mode)) return void(fail(gfx_invalid_mode));
  enter_mode(m.video.driver, mode);
  m.trace_event("gfx_mode", {trace_num("driver", m.video.driver), trace_num("mode", mode)});
  changed(m.video);
}

void gfx_close() {
  Machine& m = machine();
  GraphicsState& g = m.video.gfx;
  if (!g.open) return;
  g.open = false;
  update_clip(m.video);
  // Setting the text mode again through the BIOS blanks the text screen and
  // homes the cursor; the framebuffer keeps the last picture for snapshots.
  m.video.graphics_on = false;
  m.bios_video_mode = static_cast<uint8_t>(g.saved_bios_mode);
  m.text.fill(TextRect{}, ' ', 0x07);
  m.text.cursor_col = m.text.cursor_row = 0;
  m.trace_event("gfx_close", {trace_num("driver", m.video.driver), trace_num("mode", m.video.mode)});
  changed(m.video);
}

int gfx_max_x() {
  const Video& v = video();
  return v.gfx.open ? v.width - 1 : 0;
}

int gfx_max_y() {
  const Video& v = video();
  return v.gfx.open ? v.height - 1 : 0;
}

int gfx_max_color() {
  const Video& v = video();
  return v.gfx.open ? v.max_color : 0;
}

void gfx_set_color(int color) { video().gfx.color = color; }
int gfx_get_color() { return video().gfx.color; }

void gfx_clear() {
  Video& v = video();
  if (!v.gfx.open) return;
  std::fill(v.framebuffer.begin(), v.framebuffer.end(), mode_color(v, v.gfx.background));
  v.gfx.pos_x = v.gfx.pos_y = 0;
  changed(v);
}

void gfx_set_viewport(int left, int top, int right, int bottom, bool clip) {
  Video& v = video();
  if (!v.gfx.open) return void(fail(gfx_not_open));
  if (left < 0 || top < 0 || right >= v.width || bottom >= v.height || left > right || top > bottom)
    return void(fail(gfx_invalid_argument));
  v.gfx.viewport = GfxViewport{left, top, right, bottom, clip};
  v.gfx.pos_x = v.gfx.pos_y = 0;
  update_clip(v);
}

void gfx_clear_viewport() {
  Video& v = video();
  if (!v.gfx.open) return;
  // The viewport is cleared whole even with clipping off.
  const GfxViewport& vp = v.gfx.viewport;
  uint8_t paper = mode_color(v, v.gfx.background);
  fill_abs(v, vp.left, vp.top, vp.right, vp.bottom, vp.left, vp.top, vp.right, vp.bottom,
           kFillPatterns[0], paper, paper);
  v.gfx.pos_x = v.gfx.pos_y = 0;
  changed(v);
}

void gfx_set_pixel(int x, int y, int color) {
  Video& v = video();
  plot(v, x + v.gfx.viewport.left, y + v.gfx.viewport.top, mode_color(v, color));
  ++v.generation;
}

void gfx_line(int x1, int y1, int x2, int y2) {
  Video& v = video();
  int ox = v.gfx.viewport.left, oy = v.gfx.viewport.top;
  draw_line_abs(v, x1 + ox, y1 + oy, x2 + ox, y2 + oy, mode_color(v, v.gfx.color));
  ++v.generation;
}

void gfx_rectangle(int x1, int y1, int x2, int y2) {
  Video& v = video();
  int ox = v.gfx.viewport.left, oy = v.gfx.viewport.top;
  uint8_t c = mode_color(v, v.gfx.color);
  x1 += ox, x2 += ox, y1 += oy, y2 += oy;
  draw_line_abs(v, x1, y1, x2, y1, c);
  draw_line_abs(v, x2, y1, x2, y2, c);
  draw_line_abs(v, x2, y2, x1, y2, c);
  draw_line_abs(v, x1, y2, x1, y1, c);
  ++v.generation;
}

void gfx_set_fill_style(int pattern, int color) {
  Video& v = video();
  if (!v.gfx.open) return void(fail(gfx_not_open));
  if (pattern < 0 || pattern >= static_cast<int>(kFillPatterns.size()) || color < 0)
    return void(fail(gfx_invalid_argument));
  v.gfx.fill_pattern = pattern;
  v.gfx.fill_color = color;
}

void gfx_bar(int x1, int y1, int x2, int y2) {
  Video& v = video();
  if (!v.gfx.open) return;
  int ox = v.gfx.viewport.left, oy = v.gfx.viewport.top;
  const GraphicsState& g = v.gfx;
  fill_abs(v, x1 + ox, y1 + oy, x2 + ox, y2 + oy, g.clip_left, g.clip_top, g.clip_right,
           g.clip_bottom, kFillPatterns[g.fill_pattern],
           mode_color(v, v.gfx.fill_color), mode_color(v, v.gfx.background));
  changed(v);
}

void gfx_text_at(int x, int y, std::string_view text) {
  Video& v = video();
  if (!v.gfx.open) return;
  uint8_t c = mode_color(v, v.gfx.color);
  int left = x + v.gfx.viewport.left, top = y + v.gfx.viewport.top;
  for (unsigned char ch : text) {
    const uint8_t* glyph = font8x8_glyph(ch);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col)) plot(v, left + col, top + row, c);
    left += 8;
  }
  changed(v);
}

}  // namespace dospc
