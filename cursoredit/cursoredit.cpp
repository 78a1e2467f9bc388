// The program flow: start-up, the editing loop and the end.

#include "cursoredit/cursoredit.h"

#include "foundation/console.h"
#include "foundation/gfxdrivers.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"

using namespace dospc;

namespace cursoredit {
namespace {

constexpr const char* start_error = "Grafik Initialisierungs Fehler Nr.: ";
constexpr const char* menu_description = "10Reset: ;02Neuer Cursor:02Standard Cursor;04Exit: ";
constexpr int menu_items = 3;
constexpr int reset_item = 1, try_item = 2, exit_item = 3;
// The driver calls beep_on_press on a press of either button.
constexpr uint16_t press_conditions = 0x0A;
constexpr unsigned beep_ms = 20;

int graph_driver = 0, graph_mode = 0;
int graph_result = 0;

void start_graphics() {
  graph_driver = gfx_detect_driver;
  register_builtin_drivers();
  gfx_open(graph_driver, graph_mode, "");
  graph_result = gfx_result();
  if (graph_result == gfx_ok) return;
  con_write(start_error);
  con_write_int(graph_result);
  con_write_line();
  program_exit(1);
}

// One turn: the pointer's shape, the bar, both buttons' passes, Reset.
void edit_turn() {
  set_cursor_shape(menu_flags[try_item] ? edit_cursor : arrow_cursor);
  last_menu_result = menu_bar(last_menu_result > 0 ? menu_text : "", menu_items, menu_flags);
  edit_pass(left_button, 0);
  edit_pass(right_button, 1);
  if (menu_flags[reset_item]) {
    menu_flags[reset_item] = false;
    gfx_clear();
    draw_editor();
  }
}

}  // namespace

void beep_on_press(uint16_t /*conditions*/, uint16_t buttons, uint16_t /*x*/, uint16_t /*y*/) {
  switch (buttons) {
    case 1: con_sound(440); break;   // the left button alone
    case 2: con_sound(880); break;   // the right alone
    case 3: con_sound(1000); break;  // both
    default: break;                  // a third button held: no tone
  }
  con_delay(beep_ms);
  con_no_sound();
}

void cursoredit_main() {
  start_graphics();
  menu_text = menu_description;
  adapt_to_graphics();
  menu_flags.fill(false);
  set_event_handler(press_conditions, beep_on_press);
  draw_editor();
  show_mouse();
  while (!menu_flags[exit_item]) edit_turn();
  write_include_file();
}

}  // namespace cursoredit
