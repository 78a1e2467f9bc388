#include "spheretrace/spheretrace.h"

#include <cctype>
#include <cstdint>

#include "foundation/console.h"
#include "foundation/gfxdrivers.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"
#include "spheretrace/drawing.h"
#include "spheretrace/scene.h"
#include "spheretrace/sketch.h"

namespace spheretrace {

namespace {

real48 read_real() {
  double value = 0;
  dospc::con_read_line(value);
  return real48::of(value);
}

// Three reals from one input line (or from several: empty lines and blanks
// before a number are skipped); the rest of the line is dropped.
void read_vector(vec3& target) {
  double x = 0, y = 0, z = 0;
  dospc::con_read_line(x, y, z);
  target = {real48::of(x), real48::of(y), real48::of(z)};
}

void start_graphics() {
  Screen& s = screen();
  s.graph_driver = dospc::gfx_detect_driver;
  dospc::register_builtin_drivers();
  dospc::gfx_open(s.graph_driver, s.graph_mode, "");
  const int result = dospc::gfx_result();
  if (result != dospc::gfx_ok) {
    dospc::con_write("*** Grafik-Fehler Nr. ");
    dospc::con_write_int(result);
    dospc::con_write_line();
    dospc::program_exit(0);
  }
  s.graph_mode = mode_for_driver(s.graph_driver, s.graph_mode);
}

void run_dialog() {
  Scene& s = scene();
  dospc::con_write("Die Kugelparameter:");
  dospc::con_write_line();
  dospc::con_write("Der Mittelpunkt (xyz): ");
  read_vector(s.sphere_centre);
  dospc::con_write("Der Radius ..........: ");
  s.sphere_radius = read_real();
  s.radius_sq = s.sphere_radius * s.sphere_radius;
  // The reciprocal is not kept: dividing stops the program on a radius of 0
  // before the scene goes any further.
  (void)(1 / s.sphere_radius);
  dospc::con_write_line();
  dospc::con_write("Koordinaten der Lampe  (xyz): ");
  read_vector(s.lamp);
  dospc::con_write("Koordinaten der Kamera (xyz): ");
  read_vector(s.camera);
  dospc::con_write("Der Blickvektor (xyz) ......: ");
  read_vector(s.view);
  dospc::con_write("Die \x99" "ffnungswinkel (hv) ....: ");
  double h = 0, v = 0;
  dospc::con_read_line(h, v);
  s.aperture_h = real48::of(h);
  s.aperture_v = real48::of(v);
  dospc::con_write("Brechungsindex n ...........: ");
  s.refr_index = read_real();
}

// The mode key in upper case; only a to z are converted.
uint8_t read_mode_key() {
  dospc::con_write_line();
  dospc::con_write("<S>kizze oder <Z>eichnung ? : ");
  const uint8_t key = dospc::con_read_key();
  return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

}  // namespace

int mode_for_driver(int driver, int detected_mode) {
  switch (driver) {
    case dospc::gfx_cga:
      return 4;
    case dospc::gfx_mcga:
      return 5;
    case dospc::gfx_egamono:
      return 3;
    case dospc::gfx_vga:
      return 2;
    default:
      // The AT&T adapter keeps its detected mode too: the picture is computed
      // for the size of that mode, so it must be drawn in it. (Mode 3 there is
      // 320 x 200 and would show a quarter of a misplaced picture.)
      return detected_mode;
  }
}

void ask_scene() {
  start_graphics();
  dospc::con_text_mode(3);
  screen().ink = 7;
  dospc::con_clear();
  // The size of the mode gfx_open chose, read before gfx_set_mode.
  set_screen_size(dospc::gfx_max_x(), dospc::gfx_max_y());
  run_dialog();
}

void spheretrace_main() {
  ask_scene();
  prepare_scene();
  const uint8_t mode_key = read_mode_key();
  dospc::gfx_set_mode(screen().graph_mode);
  if (mode_key == 'Z') {
    draw_picture();
  } else {
    draw_sketch();
  }
  dospc::con_text_mode(3);
}

}  // namespace spheretrace
