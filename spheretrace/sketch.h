// The sketch mode: a quick preview that traces no rays. It draws the horizon
// as a line and, row by row, only the end points of the sphere's picture and
// of the shadow's extent.
#pragma once

namespace spheretrace {

// Draws the sketch on the cleared graphics screen and waits until a key is
// pressed; the key is left unread. No beep.
void draw_sketch();

}  // namespace spheretrace
