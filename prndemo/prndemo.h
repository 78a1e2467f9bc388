// prndemo: demonstrates the printer graphics library. It draws a symmetric
// line pattern, prints it, saves it to "BILD.PRT", releases and allocates
// the picture again, loads the file, inverts the picture and prints it a
// second time, telling the user what it does and how much memory is free.
#pragma once

namespace prndemo {

// The program's main block.
void prndemo_main();

// The steps of the demonstration, for tests and the benchmark.
// Draws the fan of 720 lines from the top row to the centre (no text).
void draw_fan();
// Copies the octant 0 <= y <= x <= 719 onto the seven other octants.
void mirror_octant();
void pattern_test();
void file_test();

}  // namespace prndemo
