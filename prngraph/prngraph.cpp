#include "prngraph/prngraph.h"

#include "foundation/runtime.h"

namespace prngraph {

bool buffer_allocated = false;
bool buffer_loaded = false;
std::array<uint8_t*, kBands> band_table{};

namespace detail {

uint8_t scratch_band[kBandBytes];
namespace {
const uint8_t zero_band[kBandBytes] = {};
}  // namespace
std::array<uint8_t*, kRowTableSize> write_rows = [] {
  std::array<uint8_t*, kRowTableSize> rows;
  rows.fill(scratch_band);
  return rows;
}();
std::array<const uint8_t*, kRowTableSize> read_rows = [] {
  std::array<const uint8_t*, kRowTableSize> rows;
  rows.fill(zero_band);
  return rows;
}();

}  // namespace detail

namespace {

using detail::kRowTableSize;

// Points the dot lookup at the picture's bands, or away from them.
void route_bands(bool to_picture) {
  for (int k = 0; k < kRowTableSize; ++k) {
    bool picture = to_picture && k < kBands;
    detail::write_rows[k] = picture ? band_table[k] : detail::scratch_band;
    detail::read_rows[k] = picture ? band_table[k] : detail::zero_band;
  }
}

// 16-bit signed wrap-around, as the line walk's arithmetic has it.
inline int16_t w16(int v) { return static_cast<int16_t>(v); }
inline int16_t abs16(int16_t v) { return v < 0 ? w16(-v) : v; }

}  // namespace

void get_buffer() {
  if (buffer_allocated) return;
  if (dospc::heap_available() < kMemoryNeeded) return;
  for (int k = 0; k < kBands; ++k) band_table[k] = static_cast<uint8_t*>(dospc::heap_get(kBandBytes));
  buffer_allocated = true;
  route_bands(true);
}

void dispose_buffer() {
  if (buffer_allocated) {
    route_bands(false);
    for (int k = kBands - 1; k >= 0; --k) {
      dospc::heap_release(band_table[k], kBandBytes);
      band_table[k] = nullptr;
    }
  }
  buffer_allocated = false;
}

void clear_buffer(uint8_t value) {
  if (!buffer_allocated) return;
  for (uint8_t* band : band_table)
    for (int x = 0; x < kBandBytes; ++x) band[x] = value;
}

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int16_t sx = x1 < x2 ? 1 : -1;
  int16_t sy = y1 < y2 ? 1 : -1;
  int16_t dx = abs16(w16(x1 - x2)), dy = abs16(w16(y1 - y2));
  int16_t x = x1, y = y1;
  if (dx >= dy) {  // x drives; also the diagonal
    int16_t err = w16(2 * dy - dx);
    // A span beyond 16 bits wraps negative and draws nothing, as a Pascal
    // for loop with a negative end does.
    for (int i = 0; i <= dx; ++i) {
      invert_dot(x, y);
      if (err > 0) {
        y = w16(y + sy);
        err = w16(err + 2 * dy - 2 * dx);
      } else {
        err = w16(err + 2 * dy);
      }
      x = w16(x + sx);
    }
  } else {  // y drives
    int16_t err = w16(2 * dx - dy);
    for (int i = 0; i <= dy; ++i) {
      invert_dot(x, y);
      if (err > 0) {
        x = w16(x + sx);
        err = w16(err + 2 * dx - 2 * dy);
      } else {
        err = w16(err + 2 * dx);
      }
      y = w16(y + sy);
    }
  }
}

void invert_buffer() {
  if (!buffer_allocated) return;
  for (uint8_t* band : band_table)
    for (int x = 0; x < kBandBytes; ++x) band[x] = static_cast<uint8_t>(~band[x]);
}

}  // namespace prngraph
