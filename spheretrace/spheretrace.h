// spheretrace: a glass sphere above an endless checkered floor, lit by a
// point lamp, typed in as a scene in a short dialog and drawn either as a
// sketch (outlines only) or as the full ray-traced picture.
#pragma once

namespace spheretrace {

// The program's main block.
void spheretrace_main();

// Starts graphics (ending the program with "*** Grafik-Fehler Nr. " and the
// status when that fails), fixes the mode, switches back to text and runs
// the scene dialog.
void ask_scene();

// The mode to draw in for the detected driver: CGA 640 x 200, MCGA and VGA
// 640 x 480, EGA monochrome 640 x 350; any other driver keeps the mode
// gfx_open chose (for the AT&T adapter, its 640 x 400 mode the picture is
// computed for).
int mode_for_driver(int driver, int detected_mode);

}  // namespace spheretrace
