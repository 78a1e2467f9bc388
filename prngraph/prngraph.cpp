#include "prngraph/prngraph.h"

#include "foundation/runtime.h"

namespace prngraph {

bool buffer_allocated = false;
bool buffer_loaded = false;
std::array<uint8_t*, kBands> band_table{};

namespace {

// The band index y >> 3 of an unsigned 16-bit y runs to 8191, so the dot
// operations look bands up in tables of that size: entries 0 to 179 are the
// picture's bands, the rest (and all of them while nothing is allocated)
// lead to spare bands. Writes go to a scratch band nobody reads, reads to a
// band that stays zero; a column outside 0..1439 is routed to a scratch or
// zero byte the same way. No dot outside the picture touches it.
constexpr int kRowTableSize = 65536 >> 3;
uint8_t scratch_band[kBandBytes];
const uint8_t zero_band[kBandBytes] = {};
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

void route_bands(bool to_picture) {
  for (int k = 0; k < kRowTableSize; ++k) {
    bool picture = to_picture && k < kBands;
    write_rows[k] = picture ? band_table[k] : scratch_band;
    read_rows[k] = picture ? band_table[k] : zero_band;
  }
}

inline uint8_t* write_byte(int16_t x, int16_t y) {
  uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  return ux < kColumns ? write_rows[uy >> 3] + ux : scratch_band;
}

inline uint8_t read_byte(int16_t x, int16_t y) {
  uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  return ux < kColumns ? read_rows[uy >> 3][ux] : 0;
}

inline uint8_t mask_index(int16_t y) { return static_cast<uint16_t>(y) & 7; }

inline void invert_dot_inline(int16_t x, int16_t y) {
  uint8_t* b = write_byte(x, y);
  *b = static_cast<uint8_t>(~(*b ^ clear_masks[mask_index(y)]));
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

void set_dot(int16_t x, int16_t y) { *write_byte(x, y) |= dot_masks[mask_index(y)]; }

void invert_dot(int16_t x, int16_t y) { invert_dot_inline(x, y); }

bool is_dot_set(int16_t x, int16_t y) { return (read_byte(x, y) & dot_masks[mask_index(y)]) != 0; }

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
      invert_dot_inline(x, y);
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
      invert_dot_inline(x, y);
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
