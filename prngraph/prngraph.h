// prngraph: one black-and-white picture of 1440 x 1440 dots in memory, drawn
// dot by dot and line by line, printed on a 24-needle ESC/P printer as
// bit-image graphics, and saved to / loaded from a picture file.
//
// The picture is 180 bands of 8 rows; a band is 1440 bytes, byte x is column
// x, and inside a byte the band's top row is the most significant bit. This
// is the needle order of the printer, so bands go to the printer and to the
// file unchanged. Each band is its own block of the program's dynamic memory
// (heap_get), 259,200 bytes in all.
//
// There is one picture and no handle: every operation works on it. Failures
// are not returned: too little memory only leaves buffer_allocated false,
// file errors stop the program with a run-time error.
//
// Coordinates are 16-bit signed, as the callers pass them, and are not
// checked. Dots outside the picture (x or y outside 0..1439) exist nowhere:
// set_dot and invert_dot on them change nothing in the picture and
// is_dot_set answers false. The same holds for every dot operation while no
// picture is allocated, and the whole-picture operations (clear_buffer,
// invert_buffer, plot_buffer, save_buffer, load_buffer) then do nothing.
// This costs the dot operations no check: the lookup is routed to a spare
// band instead (see detail below).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace prngraph {

constexpr int kBands = 180;
constexpr int kBandBytes = 1440;
constexpr int kColumns = 1440;
constexpr int kRows = kBands * 8;
constexpr uint32_t kPictureBytes = uint32_t{kBands} * kBandBytes;  // 259,200
// Free memory get_buffer asks for: the picture plus 300 bytes.
constexpr uint32_t kMemoryNeeded = kPictureBytes + 300;
// Bytes plot_buffer sends: 1 + 3 + 60 x (5 + 4320 + 2) + 2 + 1.
constexpr uint32_t kStreamBytes = 259627;

// Bit of row y mod 8 in a band byte, and its complement.
inline constexpr std::array<uint8_t, 8> dot_masks = {128, 64, 32, 16, 8, 4, 2, 1};
inline constexpr std::array<uint8_t, 8> clear_masks = {127, 191, 223, 239, 247, 251, 253, 254};

// The printer sequences plot_buffer sends.
inline constexpr std::array<uint8_t, 3> seq_line_spacing = {27, 65, 8};       // 24/180 inch
inline constexpr std::array<uint8_t, 5> seq_bit_image = {27, 42, 39, 160, 5};  // 1440 columns
inline constexpr std::array<uint8_t, 2> seq_reset_spacing = {27, 50};         // 1/6 inch

// True from a successful get_buffer until dispose_buffer.
extern bool buffer_allocated;
// Set by load_buffer: whether the file could be opened.
extern bool buffer_loaded;
// band_table[k] is band k (rows 8k to 8k+7), or null while not allocated.
extern std::array<uint8_t*, kBands> band_table;

// Allocates the 180 bands, band 0 first, if none are allocated and at least
// kMemoryNeeded bytes are free; otherwise changes nothing. The new bands are
// not cleared. Should a band still not be had, the run-time error 203 stops
// the program.
void get_buffer();
// Releases the bands, band 179 first; buffer_allocated becomes false.
void dispose_buffer();
// Fills every byte of every band with value (0: empty, 255: all set).
void clear_buffer(uint8_t value);

// The single-dot operations are inline (see the end of this header): one
// band lookup, one mask lookup and one byte access each.
inline void set_dot(int16_t x, int16_t y);
inline void invert_dot(int16_t x, int16_t y);
inline bool is_dot_set(int16_t x, int16_t y);
// Toggles every dot of the line from (x1, y1) to (x2, y2), both ends
// included: max(|dx|, |dy|) + 1 dots. The minor coordinate steps only when
// the error term is above 0, so ties go towards the starting point and a
// line drawn the other way round may cover other dots. 16-bit arithmetic.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Toggles every dot of the picture.
void invert_buffer();

// Sends the picture to the printer, one printer_put_byte call per byte:
// LF, line spacing 24/180 inch, 60 passes of three bands (bit image of 1440
// columns x 3 bytes, CR, LF), spacing back to 1/6 inch, FF. Always exactly
// kStreamBytes bytes; blank passes are sent in full.
void plot_buffer();
// Writes the picture file (180 records of 1440 bytes, band 0 first),
// replacing a file of that name. A failure stops the program with a
// run-time error: the system's error number in DOS numbering, or 101 for a
// record written short; a partly written file remains.
void save_buffer(const std::string& name);
// Reads the picture file into the bands. A file that cannot be opened sets
// buffer_loaded false and leaves the picture unchanged; otherwise
// buffer_loaded is true and the first 259,200 bytes are read. A read that
// fails stops the program with the system's error number, one that comes
// short (a shorter file) with run-time error 100; the bands read before hold
// the file's data.
void load_buffer(const std::string& name);

// ---- private: the dot lookup ------------------------------------------
namespace detail {

// The band index y >> 3 of an unsigned 16-bit y runs to 8191, so the dot
// operations look bands up in tables of that size: entries 0 to 179 are the
// picture's bands while it is allocated; the rest (and all of them while
// nothing is allocated) lead to spare bands. Writes go to a scratch band
// nobody reads, reads to a band that stays zero; a column outside 0..1439 is
// routed to a scratch or zero byte the same way.
constexpr int kRowTableSize = 65536 >> 3;
extern uint8_t scratch_band[kBandBytes];
extern std::array<uint8_t*, kRowTableSize> write_rows;
extern std::array<const uint8_t*, kRowTableSize> read_rows;

inline uint8_t* write_byte(int16_t x, int16_t y) {
  uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  return ux < kColumns ? write_rows[uy >> 3] + ux : scratch_band;
}

inline uint8_t read_byte(int16_t x, int16_t y) {
  uint16_t ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  return ux < kColumns ? read_rows[uy >> 3][ux] : 0;
}

inline unsigned mask_index(int16_t y) { return static_cast<uint16_t>(y) & 7u; }

}  // namespace detail

inline void set_dot(int16_t x, int16_t y) { *detail::write_byte(x, y) |= dot_masks[detail::mask_index(y)]; }

// The byte becomes the complement of (byte XOR clear mask): only the dot's
// bit toggles.
inline void invert_dot(int16_t x, int16_t y) {
  uint8_t* b = detail::write_byte(x, y);
  *b = static_cast<uint8_t>(~(*b ^ clear_masks[detail::mask_index(y)]));
}

inline bool is_dot_set(int16_t x, int16_t y) {
  return (detail::read_byte(x, y) & dot_masks[detail::mask_index(y)]) != 0;
}

}  // namespace prngraph
