// The mouse module of cursoredit: the mouse through the driver's interrupt
// 33h, the pointer shape record Maskrecord with a library of ready-made
// shapes, the Ctrl-Break handler on interrupt 1Bh, and the menu bar along
// the bottom of the graphics screen.
//
// Every driver request goes through one register block, driver_regs, and
// one call, call_driver: an operation fills the block, calls, and reads its
// results back from the block. Coordinates are screen pixels, unsigned.
//
// The module has a start-up step (init_mouse), run before the main program,
// and an end step (end_mouse), run at every end after the start-up step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/services.h"

namespace cursoredit {

// A 16 x 16 pointer shape: mask[0] the screen mask (AND), mask[1] the
// cursor mask (XOR), word r for row r from the top, bit 8000h the leftmost
// pixel; then the hot spot column x and row y. The driver shows a pixel as
// (screen pixel AND screen-mask bit) XOR cursor-mask bit: 0/0 black, 0/1
// white, 1/0 unchanged, 1/1 inverted.
struct Maskrecord {
  std::array<std::array<uint16_t, 16>, 2> mask;
  uint16_t x, y;
};
// set_cursor_shape hands the driver the address of the first mask word, so
// the 32 words come first, then x, then y.
static_assert(offsetof(Maskrecord, x) == 64 && offsetof(Maskrecord, y) == 66);

// The driver's button numbers, also the bits of its button state.
constexpr uint8_t left_button = 0, right_button = 1;

// The register block of every driver request; es starts at FFFFh.
extern dospc::Regs driver_regs;
// The largest coordinates the range operations accept: 79 and 24 after
// init_mouse, the screen's largest after adapt_to_graphics.
extern int16_t max_x, max_y;
// The record last sent with set_cursor_shape; none at start.
extern const Maskrecord* active_cursor;
// The procedure the driver's events reach: condition bits, button state, x, y.
using EventProcedure = void (*)(uint16_t conditions, uint16_t buttons, uint16_t x, uint16_t y);
extern EventProcedure event_procedure;
// Set by break_handler; the next position read ends the program.
extern bool break_flag;
// Set by adapt_to_graphics on a Hercules screen; end_mouse then puts the
// BIOS video mode byte back to 7.
extern bool hercules_flag;

// The shape library.
extern const Maskrecord arrow_cursor, up_arrow_cursor, left_arrow_cursor, check_cursor;
extern const Maskrecord hand_cursor, cross_cursor, plus_cursor, hourglass_cursor;
// Filled by init_mouse with mirror_cursor: left_arrow_cursor mirrored left
// to right, up_arrow_cursor flipped top to bottom, arrow_cursor both ways.
extern Maskrecord right_arrow_cursor, down_arrow_cursor, corner_arrow_cursor;

// Interrupt 33h from driver_regs; ax, bx, cx and dx are copied back.
void call_driver();
// Functions 1 and 2.
void show_mouse();
void hide_mouse();
// Function 3: the position. After a Ctrl-Break (break_flag) this ends the
// program: graphics off, tone off, "Break" and a line end, exit code 1 (the
// console's own Ctrl-Break stop comes first, with 255).
void get_mouse_pos(uint16_t& x, uint16_t& y);
// Function 3: whether the button is held.
bool left_button_down();
bool right_button_down();
// Function 5 for the button: presses since the last asking (the driver
// counts from zero again) and where the last one was. True when the button
// is held now.
bool button_press_info(uint8_t button, uint16_t& presses, uint16_t& x, uint16_t& y);
// Functions 7 and 8; values above max_x or max_y are lowered to them.
void set_x_range(uint16_t least, uint16_t greatest);
void set_y_range(uint16_t least, uint16_t greatest);
// Whether the pointer is now in the half-open rectangle x1 <= x < x2,
// y1 <= y < y2 (corners swapped where given the wrong way round).
bool pointer_in_region(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
// Function 9 with the shape, unless this very record was the last one sent:
// changing the active record's words and setting it again sends nothing.
void set_cursor_shape(const Maskrecord& shape);
// Function 0Ch: procedure gets the events of mask (bit 0 movement, 1 left
// pressed, 2 left released, 3 right pressed, 4 right released).
void set_event_handler(uint16_t mask, EventProcedure procedure);
// Copies source into target: mode bit 0 flips top to bottom, bit 1 mirrors
// left to right, the hot spot with it.
void mirror_cursor(const Maskrecord& source, Maskrecord& target, uint8_t mode);
// After graphics has started: the driver adopts the graphics screen (on
// Hercules through BIOS video mode 6), ranges and limits cover it.
void adapt_to_graphics();
// Whether bit number bit of value is set; 8 and above never are.
bool bit_of_byte(uint8_t value, uint8_t bit);
// Lowers y to max_y and x to max_x where above them.
void clamp_to_screen(uint16_t& x, uint16_t& y);

// Start-up step: resets the driver (no driver: a message at column 20,
// row 12 and exit code 1), fills the derived shapes, installs end_mouse and
// points interrupt 1Bh to break_handler.
void init_mouse();
// End step: resets the driver, stops the tone, BIOS video mode 7 after a
// Hercules screen.
void end_mouse();
// Interrupt 1Bh: puts the kept vector back, calls the kept handler and
// sets break_flag.
void break_handler(dospc::Keyboard& kb);

// The flags of the menu items, indexed from 1 (index 0 is not used).
using MenuFlags = std::span<bool>;
// The menu bar along the bottom of the screen: draws the items of
// description when it is not empty, flips the flag of a box clicked with
// the left button and returns its item number (the pointer then stays
// hidden: the caller shows it again), and keeps control while the pointer
// is over the bar; 0 when no box was clicked. Items are separated by ";";
// each is a text, ":" and the text shown while its flag is set, each text
// after a two-character colour code ("00" inverse). Leaves the drawing area
// above the bar. N = 0 has no box width: run-time error 200.
uint8_t menu_bar(std::string description, uint8_t items, MenuFlags flags);

}  // namespace cursoredit
