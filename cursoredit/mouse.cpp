/*
 * Drives the mouse driver through one shared register block, driver_regs: each wrapper loads ax
 * and the other registers it needs, and call_driver runs the driver on a copy and brings back ax
 * to dx. init_mouse must run first; it resets the driver, exits with code 1 when none answers,
 * builds the three mirrored cursors, installs end_mouse as an end step and hooks Ctrl-Break.
 * adapt_to_graphics, called once graphics is open, resets the driver again and bounds the pointer
 * to the graphics screen. A Ctrl-Break press only raises break_flag, and the next get_mouse_pos
 * ends the program.
 */
#include "cursoredit/mouse.h"

#include <utility>

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"

using namespace dospc;

namespace cursoredit {
namespace {

// Driver function numbers.
constexpr uint16_t reset_function = 0x00, show_function = 0x01, hide_function = 0x02;
constexpr uint16_t position_function = 0x03, press_function = 0x05;
constexpr uint16_t x_range_function = 0x07, y_range_function = 0x08;
constexpr uint16_t shape_function = 0x09, event_function = 0x0C;
// Function 0 answers with this in ax when a driver is installed; init_mouse ends with code 1 on
// any other value.
constexpr uint16_t driver_installed = 0xFFFF;

// The BIOS data byte of the current video mode, and the modes the Hercules
// handling writes: 6 makes the driver take the graphics screen, 7 is the
// monochrome text mode.
constexpr uint16_t bios_segment = 0x0040, video_mode_offset = 0x0049;
constexpr uint8_t hercules_graphics_mode = 6, hercules_text_mode = 7;

constexpr const char* no_driver_message = "MS Maustreiber nicht installiert !";
constexpr const char* break_message = "Break";

// The break handler found before init_mouse installed break_handler, which hands each press on to
// it.
BreakHandler kept_break_vector = nullptr;

// Entered by the driver with a far call on each event of the mask.
void event_entry(Regs& regs) {
  // The driver's registers are passed on as they arrive: ax the event bits, bx the button state,
  // cx and dx the position; with no procedure set the event is ignored.
  if (event_procedure) event_procedure(regs.ax, regs.bx, regs.cx, regs.dx);
}

// Bit 0 goes to bit 15 and so on; e.g. 0x00C0 (bits 6 and 7) becomes 0x0300 (bits 9 and 8), and
// 0x8001 stays 0x8001.
uint16_t reversed_bits(uint16_t word) {
  uint16_t out = 0;
  for (int i = 0; i < 16; ++i) out = static_cast<uint16_t>(out << 1 | ((word >> i) & 1));
  return out;
}

// The driver functions that take no arguments in the other registers.
void call_function(uint16_t function) {
  driver_regs.ax = function;
  call_driver();
}

// Function 3; bx is the button state.
void read_position() { call_function(position_function); }

// Functions 7 and 8: the pointer's range on one axis, held within the screen.
void set_range(uint16_t function, uint16_t least, uint16_t greatest, int16_t screen_max) {
  // A bound past the screen's largest coordinate is cut back to it; e.g. greatest 700 with
  // screen_max 639 sends 639.
  if (least > screen_max) least = static_cast<uint16_t>(screen_max);
  if (greatest > screen_max) greatest = static_cast<uint16_t>(screen_max);
  driver_regs.ax = function;
  driver_regs.cx = least;
  driver_regs.dx = greatest;
  call_driver();
}

}  // namespace

// Only ax to dx are copied back by call_driver, so es keeps whatever the last shape or event call
// put there.
Regs driver_regs = [] {
  Regs r;
  r.es = 0xFFFF;
  return r;
}();
// The largest pointer coordinates: the 80 x 25 text screen after init_mouse, the graphics screen
// after adapt_to_graphics; set_range and clamp_to_screen bound by them.
int16_t max_x = 0, max_y = 0;
// The record last sent with function 9; set_cursor_shape compares by address, not by contents.
const Maskrecord* active_cursor = nullptr;
EventProcedure event_procedure = nullptr;
// Raised by break_handler; the next get_mouse_pos ends the program.
bool break_flag = false;
// Set when adapt_to_graphics wrote the Hercules graphics mode, so that end_mouse writes the text
// mode back.
bool hercules_flag = false;

// In each record mask[0] is the screen mask and mask[1] the cursor mask, one word per row with
// column n at bit 0x8000 >> n, then the hot spot x, y.
const Maskrecord arrow_cursor = {
    {{{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
       0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F},
      {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00, 0x7F80, 0x7FC0, 0x7C00,
       0x4600, 0x0600, 0x0300, 0x0300, 0x0180}}},
    0, 0};
const Maskrecord up_arrow_cursor = {
    {{{0xF9FF, 0xF0FF, 0xE07F, 0xE07F, 0xC03F, 0xC03F, 0x801F, 0x801F, 0x000F, 0x000F, 0xF0FF,
       0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF, 0xF0FF},
      {0x0000, 0x0600, 0x0F00, 0x0F00, 0x1F80, 0x1F80, 0x3FC0, 0x3FC0, 0x7FE0, 0x0600, 0x0600,
       0x0600, 0x0600, 0x0600, 0x0600, 0x0600}}},
    5, 0};
const Maskrecord left_arrow_cursor = {
    {{{0xFE1F, 0xF01F, 0x0000, 0x0000, 0x0000, 0xF01F, 0xFE1F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x0000, 0x00C0, 0x07C0, 0x7FFE, 0x07C0, 0x00C0, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
       0x0000, 0x0000, 0x0000, 0x0000, 0x0000}}},
    0, 3};
const Maskrecord check_cursor = {
    {{{0xFFF0, 0xFFE0, 0xFFC0, 0xFF81, 0xFF03, 0x0607, 0x000F, 0x001F, 0xC03F, 0xF07F, 0xFFFF,
       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x0000, 0x0006, 0x000C, 0x0018, 0x0030, 0x0060, 0x70C0, 0x1D80, 0x0700, 0x0000, 0x0000,
       0x0000, 0x0000, 0x0000, 0x0000, 0x0000}}},
    6, 7};
const Maskrecord hand_cursor = {
    {{{0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE000, 0xE000, 0xE000, 0x0000, 0x0000, 0x0000,
       0x0000, 0x0000, 0x0000, 0x0000, 0x0000},
      {0x1E00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13FF, 0x1249, 0x1249, 0xF249, 0x9001, 0x9001,
       0x9001, 0x8001, 0x8001, 0x8001, 0xFFFF}}},
    5, 0};
const Maskrecord cross_cursor = {
    {{{0x07E0, 0x0180, 0x0000, 0xC003, 0xF00F, 0xC003, 0x0000, 0x0180, 0x07E0, 0xFFFF, 0xFFFF,
       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x0000, 0x700E, 0x1C38, 0x0660, 0x03C0, 0x0660, 0x1C38, 0x700E, 0x0000, 0x0000, 0x0000,
       0x0000, 0x0000, 0x0000, 0x0000, 0x0000}}},
    7, 4};
const Maskrecord plus_cursor = {
    {{{0xFC3F, 0xFC3F, 0xFC3F, 0x0000, 0x0000, 0x0000, 0xFC3F, 0xFC3F, 0xFC3F, 0xFFFF, 0xFFFF,
       0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
      {0x0000, 0x0180, 0x0180, 0x0180, 0x7FFE, 0x0180, 0x0180, 0x0180, 0x0000, 0x0000, 0x0000,
       0x0000, 0x0000, 0x0000, 0x0000, 0x0000}}},
    7, 4};
const Maskrecord hourglass_cursor = {
    {{{0x0000, 0x0000, 0x0000, 0x0000, 0x8001, 0xC003, 0xE007, 0xF00F, 0xE007, 0xC003, 0x8001,
       0x0000, 0x0000, 0x0000, 0x0000, 0xFFFF},
      {0x0000, 0x7FFE, 0x6006, 0x300C, 0x1818, 0x0C30, 0x0660, 0x03C0, 0x0660, 0x0C30, 0x1998,
       0x33CC, 0x67E6, 0x7FFE, 0x0000, 0x0000}}},
    7, 7};
// Filled by init_mouse as mirror images of the left arrow, the up arrow and the arrow.
Maskrecord right_arrow_cursor{}, down_arrow_cursor{}, corner_arrow_cursor{};

// The driver works on a copy; only ax, bx, cx and dx come back into driver_regs, the rest stays as
// the caller set it.
void call_driver() {
  Regs regs = driver_regs;
  mouse_driver_call(regs);
  driver_regs.ax = regs.ax;
  driver_regs.bx = regs.bx;
  driver_regs.cx = regs.cx;
  driver_regs.dx = regs.dx;
}

void show_mouse() { call_function(show_function); }

void hide_mouse() { call_function(hide_function); }

// Function 3 leaves x in cx and y in dx; each position read is also where a pending Ctrl-Break
// ends the program.
void get_mouse_pos(uint16_t& x, uint16_t& y) {
  read_position();
  x = driver_regs.cx;
  y = driver_regs.dx;
  if (!break_flag) return;
  // The console's break line was raised by the same press: its stop comes
  // at the end of this line, before the exit code 1 is reached.
  gfx_close();
  con_no_sound();
  con_write_line(break_message);
  program_exit(1);
}

// The button state is read afresh at each call, so two calls can see different states.
bool left_button_down() {
  read_position();
  return bit_of_byte(static_cast<uint8_t>(driver_regs.bx), left_button);
}

bool right_button_down() {
  read_position();
  return bit_of_byte(static_cast<uint8_t>(driver_regs.bx), right_button);
}

// Function 5 gives, for one button, the press count and the place of the last press; the result is
// that button's bit of the current state in ax.
bool button_press_info(uint8_t button, uint16_t& presses, uint16_t& x, uint16_t& y) {
  driver_regs.ax = press_function;
  driver_regs.bx = button;
  call_driver();
  presses = driver_regs.bx;
  x = driver_regs.cx;
  y = driver_regs.dx;
  return bit_of_byte(static_cast<uint8_t>(driver_regs.ax), button);
}

void set_x_range(uint16_t least, uint16_t greatest) {
  set_range(x_range_function, least, greatest, max_x);
}

void set_y_range(uint16_t least, uint16_t greatest) {
  set_range(y_range_function, least, greatest, max_y);
}

// Corners may come in either order; e.g. (30, 15, 15, 0) is tested as 15 <= x < 30 and 0 <= y <
// 15.
bool pointer_in_region(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  uint16_t x, y;
  get_mouse_pos(x, y);
  return x1 <= x && x < x2 && y1 <= y && y < y2;  // the right column and bottom row lie outside
}

void set_cursor_shape(const Maskrecord& shape) {
  if (&shape == active_cursor) return;  // the same record, whatever its words are now
  active_cursor = &shape;
  // The driver reads the 32 mask words at es:dx, with the hot spot in bx and cx.
  FarPtr words = far_address(shape.mask.data(), sizeof shape.mask);
  driver_regs.ax = shape_function;
  driver_regs.bx = shape.x;
  driver_regs.cx = shape.y;
  driver_regs.dx = words.offset;
  driver_regs.es = words.segment;
  call_driver();
}

// Function 12 gets event_entry, not the procedure itself, as its far routine for the events in
// mask; event_entry finds the procedure in event_procedure.
void set_event_handler(uint16_t mask, EventProcedure procedure) {
  event_procedure = procedure;
  FarPtr entry = far_address(event_entry);
  driver_regs.ax = event_function;
  driver_regs.cx = mask;
  driver_regs.dx = entry.offset;
  driver_regs.es = entry.segment;
  call_driver();
}

// Bit 0 of mode flips the rows top to bottom, bit 1 mirrors each row, and the hot spot moves the
// same way; e.g. x 0 mirrored becomes 15.
void mirror_cursor(const Maskrecord& source, Maskrecord& target, uint8_t mode) {
  const bool flip = mode & 1, mirror = mode & 2;
  Maskrecord result;
  for (int k = 0; k < 2; ++k)
    for (int r = 0; r < 16; ++r) {
      uint16_t word = source.mask[k][flip ? 15 - r : r];
      result.mask[k][r] = mirror ? reversed_bits(word) : word;
    }
  result.y = flip ? static_cast<uint16_t>(15 - source.y) : source.y;
  result.x = mirror ? static_cast<uint16_t>(15 - source.x) : source.x;
  target = result;  // source and target may be the same record
}

void adapt_to_graphics() {
  if (gfx_detect() == gfx_herc) {
    poke_byte(bios_segment, video_mode_offset, hercules_graphics_mode);
    hercules_flag = true;
  }
  call_function(reset_function);  // the driver adopts the graphics screen; its answer is known
  // From here the pointer is held to the graphics screen, e.g. 0-639 by 0-479 on a VGA screen.
  max_x = static_cast<int16_t>(gfx_max_x());
  max_y = static_cast<int16_t>(gfx_max_y());
  set_x_range(0, static_cast<uint16_t>(max_x));
  set_y_range(0, static_cast<uint16_t>(max_y));
}

// Bit numbers 8 and above count as not set.
bool bit_of_byte(uint8_t value, uint8_t bit) { return bit < 8 && (value & (1u << bit)) != 0; }

// Only upper bounds are needed: the values are unsigned, so none lies below 0.
void clamp_to_screen(uint16_t& x, uint16_t& y) {
  if (y > max_y) y = static_cast<uint16_t>(max_y);
  if (x > max_x) x = static_cast<uint16_t>(max_x);
}

void init_mouse() {
  call_function(reset_function);
  // Without a driver the message stands at column 20, row 12 counted from 1, and the program ends
  // with code 1 before any graphics opens.
  if (driver_regs.ax != driver_installed) {
    gfx_close();
    con_clear();
    con_goto(20, 12);
    con_write(no_driver_message);
    program_exit(1);
  }
  // Text-screen bounds until adapt_to_graphics replaces them.
  max_x = 79;
  max_y = 24;
  con_clear();
  // Right from left by mirroring, down from up by flipping, corner from arrow by both.
  mirror_cursor(left_arrow_cursor, right_arrow_cursor, 2);
  mirror_cursor(up_arrow_cursor, down_arrow_cursor, 1);
  mirror_cursor(arrow_cursor, corner_arrow_cursor, 3);
  // The end steps installed before run after this one, as the chain of
  // exit procedures passed on to them.
  install_exit_step(end_mouse);
  // Kept before replacing it, since break_handler passes each press on to it.
  kept_break_vector = get_break_vector();
  set_break_vector(break_handler);
}

void end_mouse() {
  call_function(reset_function);  // removes the pointer and forgets the event procedure
  con_no_sound();
  // The monochrome text mode goes back only when adapt_to_graphics changed the mode byte.
  if (hercules_flag) poke_byte(bios_segment, video_mode_offset, hercules_text_mode);
}

// The kept handler is called first; then break_flag is raised for the next get_mouse_pos to act
// on.
void break_handler(Keyboard& kb) {
  set_break_vector(kept_break_vector);  // a second press goes straight there
  kept_break_vector(kb);
  break_flag = true;
}

}  // namespace cursoredit
