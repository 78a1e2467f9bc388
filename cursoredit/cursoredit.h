// cursoredit: an editor for 16 x 16 graphics mouse pointers. The shape is
// edited with the mouse on an enlarged grid, tried on the pointer, and
// written as a Pascal include file that declares a Maskrecord constant.
//
// The main program: the grid and the edited shape, the include-file
// writer and the program flow. The mouse and the menu bar are in mouse.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cursoredit/mouse.h"
#include "foundation/gfxdrivers.h"

namespace cursoredit {

// The shape being edited. Cell (i, j), 1 to 16 from the top left, is bit
// (8000h shr (i - 1)) of word j - 1 of both masks; the hot spot is i - 1,
// j - 1 of the cell chosen last.
extern Maskrecord edit_cursor;
// The menu: Reset, Neuer Cursor / Standard Cursor, Exit.
extern std::string menu_text;
extern std::array<bool, 21> menu_flags;  // items 1 to 20
extern uint8_t last_menu_result;         // the item menu_bar flipped last, 0 none
// The name typed for the include file, at most 8 characters.
extern std::string cursor_name;

// The grid: cells of 15 pixels, column i between x = 15i and 15(i + 1),
// row j between y = 15j and 15(j + 1), so it spans (15, 15) to (255, 255).
constexpr int cell_size = 15;

// word := word XOR (8000h shr n), n from 0 (leftmost) to 15.
void toggle_mask_bit(uint16_t& word, int n);
bool mask_bit_set(uint16_t word, int n);
// Empties edit_cursor, draws the empty grid and the menu bar (its result
// into last_menu_result).
void draw_editor();
// Handles the presses of button (left_button on the screen mask k = 0,
// right_button on the cursor mask k = 1) since its last pass: the cell
// under the pointer now flips its bit, and with both buttons held becomes
// the hot spot; it shows its kind as a fill pattern.
void edit_pass(uint8_t button, int k);

// The word as 4 upper-case hex digits.
std::string hex4(uint16_t word);
// Leaves graphics, asks for the name and writes cursor_name + ".inc"; a
// failed file operation stops with the run-time error of its DOS number,
// the file left as far as it got. Ends the program with exit code 0.
[[noreturn]] void write_include_file();

// The event procedure: a tone by the buttons held, for 20 ms.
void beep_on_press(uint16_t conditions, uint16_t buttons, uint16_t x, uint16_t y);

// cursoredit's names of the built-in graphics drivers and its message for a
// refused image, written straight after the name ("Herc: Treiber nicht
// gefunden!").
extern const dospc::GfxDriverTexts driver_texts;

// The program's main block (after init_mouse).
void cursoredit_main();

}  // namespace cursoredit
