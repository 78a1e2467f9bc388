// The graphics device operations as the programs see them: driver
// registration, start and end of graphics, modes, viewport, pixels, lines,
// rectangles, fill patterns, bars and text. Coordinates are pixels from the
// viewport's top left; drawing is clipped to the viewport.
//
// Operations do not return errors; they set a status that gfx_result reads.
// Drawing while graphics is not open does nothing.
#pragma once

#include <string_view>

namespace dospc {

// Driver numbers.
constexpr int gfx_detect_driver = 0;
constexpr int gfx_cga = 1, gfx_mcga = 2, gfx_ega = 3, gfx_ega64 = 4, gfx_egamono = 5;
constexpr int gfx_herc = 7, gfx_att400 = 8, gfx_vga = 9, gfx_pc3270 = 10;

// Status codes.
constexpr int gfx_ok = 0;
constexpr int gfx_not_open = -1;          // an operation that needs gfx_open first
constexpr int gfx_no_adapter = -2;
constexpr int gfx_driver_not_found = -3;  // the driver's image was never registered
constexpr int gfx_invalid_driver = -4;
constexpr int gfx_no_memory = -5;
constexpr int gfx_invalid_mode = -10;
constexpr int gfx_invalid_argument = -11;

// Hands a driver image to the platform. Returns its driver number, or a
// negative status (-4) when the image is damaged or unknown.
int gfx_register_driver(const void* image);
// The installed adapter's driver number (-2 if none); its highest mode in
// *mode when given.
int gfx_detect(int* mode = nullptr);
// Starts graphics. driver 0 detects the adapter; registered drivers need no
// file, so driver_path may be empty. On success graphics is on in the chosen
// mode, with default settings, and driver and mode hold the choice;
// otherwise both are left as passed and gfx_result tells why: -2 no adapter
// (or one that cannot show that driver's modes), -3 the driver's image was
// never registered (driver files are never searched for), -4 no such
// driver number, -10 no such mode.
void gfx_open(int& driver, int& mode, std::string_view driver_path);
// The last status set, then 0 again.
int gfx_result();
// Switches the opened driver to mode: screen blank, settings back to the
// defaults, graphics shown again (also after con_text_mode). A bad mode
// sets -10, and -1 when graphics is not open.
void gfx_set_mode(int mode);
// Back to the text mode from before gfx_open, on a blank text screen with
// the cursor at its top left, as setting the mode through the BIOS leaves
// it; the driver is released (registered images stay known). Nothing
// happens when graphics is not open.
void gfx_close();

// Largest x, y and colour number of the mode (0 when closed).
int gfx_max_x();
int gfx_max_y();
int gfx_max_color();

// Drawing colour of lines, outlines and text.
void gfx_set_color(int color);
int gfx_get_color();
// Fills the screen with the background colour.
void gfx_clear();
// Moves origin and clipping to the rectangle (screen pixels, inclusive).
// Off-screen or reversed values set -11 and change nothing.
void gfx_set_viewport(int left, int top, int right, int bottom, bool clip);
// Fills the viewport with the background colour.
void gfx_clear_viewport();
// One pixel in colour (its low bits when above the mode's largest).
void gfx_set_pixel(int x, int y, int color);
// A solid line one pixel wide, both ends included, in the drawing colour.
void gfx_line(int x1, int y1, int x2, int y2);
// The four sides of the rectangle, solid, one pixel wide.
void gfx_rectangle(int x1, int y1, int x2, int y2);
// Fill pattern 0-11 (0 background, 1 solid, ... 8 diagonal cross-hatch, ...
// 11 close dots) and colour. A pattern outside 0-11 or a negative colour
// sets -11 and keeps the old style.
void gfx_set_fill_style(int pattern, int color);
// The rectangle filled in the fill style, without an outline.
void gfx_bar(int x1, int y1, int x2, int y2);
// Text (code page 437) in the drawing colour, built-in 8 x 8 font, its top
// left at (x, y).
void gfx_text_at(int x, int y, std::string_view text);

}  // namespace dospc
