/*
 * Runs a console demonstration of the prngraph printer graphics: it allocates the graphics buffer,
 * draws a symmetric line pattern into it and prints it, then saves it to BILD.PRT, frees and
 * reallocates the buffer, loads the file back, inverts it and prints it again. get_buffer must
 * succeed before any drawing; when it does not, the program says so and exits. Messages go to the
 * console in German, with free heap shown around each allocation.
 */
#include "prndemo/prndemo.h"

#include "foundation/console.h"
#include "foundation/runtime.h"
#include "prngraph/prngraph.h"

namespace prndemo {

using namespace dospc;
using namespace prngraph;

namespace {

// Drawing coordinates run from 0 to kLast, so kLast - i is the mirror image of i about the centre.
constexpr int16_t kHalf = 719;  // the fan's apex is (kHalf, kHalf)
constexpr int16_t kLast = 1439;
const char* const kFileName = "BILD.PRT";

void write_line(const char* text) {
  con_write(text);
  con_write_line();
}

void write_free_memory(const char* label) {
  con_write(label);
  con_write_int(heap_available());
}

void write_done(bool two_line_feeds) {
  con_write("fertig !");
  con_write('\x07');
  con_write('\x0a');
  if (two_line_feeds) con_write('\x0a');
  con_write_line();
}

void write_procedures(std::initializer_list<const char*> names) {
  write_line("Getestet werden folgende Prozeduren :");
  for (const char* name : names) write_line(name);
  con_write("- plot_buffer");
  con_write('\x0a');
  con_write_line();
}

}  // namespace

// Each line runs from (k, 0) to the apex, and along it x - y falls from k to 0, so every dot drawn
// has y ≤ x ≤ kHalf: the triangle mirror_octant reads.
void draw_fan() {
  for (int16_t k = 0; k <= kHalf; ++k) draw_line(k, 0, kHalf, kHalf);
}

void mirror_octant() {
  // Each set dot of the triangle is copied to its seven images across the two centre lines and the
  // diagonals, giving the pattern eightfold symmetry; the source dot is already set.
  for (int16_t i = 0; i <= kHalf; ++i) {
    for (int16_t j = 0; j <= i; ++j) {
      if (!is_dot_set(i, j)) continue;
      set_dot(kLast - i, j);
      set_dot(j, i);
      set_dot(j, kLast - i);
      set_dot(kLast - j, i);
      set_dot(kLast - j, kLast - i);
      set_dot(i, kLast - j);
      set_dot(kLast - i, kLast - j);
    }
  }
}

void pattern_test() {
  write_line("Zun\x84" "chst wird ein interessantes Muster erzeugt.");
  con_write("Dieser Test ben\x94tigt l\x84ngere Zeit,");
  con_write(" bitte etwas Geduld.");
  con_write('\x0a');
  con_write_line();
  write_procedures({"- get_buffer", "- clear_buffer", "- draw_line", "- invert_dot", "- is_dot_set",
                    "- set_dot"});
  con_write("Ich rechne . . . ");
  clear_buffer(0);
  // The fan must be drawn before mirroring, which copies only dots already set.
  draw_fan();
  mirror_octant();
  write_done(false);
  con_write("Ich drucke . . . ");
  plot_buffer();
  write_done(true);
}

void file_test() {
  con_write("Nun wird die Grafik abgespeichert ");
  write_line("(mindestens 259200 Bytes freier");
  con_write("Plattenspeicher erforderlich !), ");
  write_line("wieder eingelesen, invertiert");
  write_line("und erneut ausgedruckt.");
  write_procedures({"- save_buffer", "- dispose_buffer", "- get_buffer", "- load_buffer",
                    "- invert_buffer"});
  con_write("Beim speichern . . . ");
  save_buffer(kFileName);
  con_write("fertig !");
  con_write('\x07');
  con_write_line();
  dispose_buffer();
  write_free_memory("MemAvail nach Speicherfreigabe : ");
  con_write_line();
  get_buffer();  // the same amount was released just before
  write_free_memory("MemAvail nach erneuter Speicherallokation : ");
  con_write_line();
  con_write("Beim Lesen . . . ");
  load_buffer(kFileName);
  con_write("fertig !\x07\x0a\x0d");
  con_write("Beim Invertieren . . . ");
  invert_buffer();
  con_write("fertig !\x07\x0a\x0d");
  con_write("Beim Drucken . . . ");
  plot_buffer();
  write_done(false);
}

void prndemo_main() {
  con_clear();
  con_write("Demonstration der Grafik-Unit f\x81r Matrix-Drucker ");
  write_line("unter Turbo-Pascal 4.0 !");
  con_write("=================================================");
  write_line("========================");
  con_window(1, 5, 80, 25);
  con_goto(1, 1);
  write_free_memory("MemAvail vor Speicherallokation  : ");
  con_write_line();
  get_buffer();
  // The flag is read right after get_buffer; the program ends here, with code 0, rather than
  // drawing into no buffer.
  if (!buffer_allocated) {
    con_write("Nicht gen\x81gend Platz f\x81r ");
    write_line("den Grafikspeicher !");
    program_exit(0);
  }
  write_free_memory("MemAvail nach Speicherallokation : ");
  con_write('\x0a');
  con_write('\x0a');
  con_write_line();
  pattern_test();
  file_test();
  con_write("*****   Auf Wiedersehen !   *****");
  con_write('\x0a');
  con_write_line();
  program_exit(0);
}

}  // namespace prndemo
