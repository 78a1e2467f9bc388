// The text screen drawn as the adapter's monitor shows it, for the window
// and for pictures of the screen: the adapter's character cell and font
// (machine/text_mode.h), the attributes in the PC's sixteen colours, or on
// a monochrome adapter in intensities, underline and inverse of its
// phosphor (machine/monochrome.h).
#pragma once

#include <cstdint>

#include "host/frame.h"
#include "machine/machine.h"

namespace dospc {

// Draws the text screen into frame, sized to the adapter's text mode (720 x
// 400 on VGA, 720 x 350 on the monochrome adapters, 640 x 200 on CGA...).
// With mode register bit 5 set, attribute bit 7 blinks (the character and
// its underline are hidden while !phase.blink_visible); otherwise it
// brightens the background. The cursor is the cell's foreground on the
// cursor lines of the mode while phase.cursor_visible.
void render_text(const Machine& m, BlinkPhase phase, Frame& frame);

// Whether any cell of the text screen blinks (so a phase flip changes the
// picture).
bool text_has_blinking_cells(const Machine& m);

// The size at magnification 1 of the 4:3 frame a window shows the
// adapter's screens in: 640 x 480, or 720 x 540 where its text is 720
// pixels wide, so that text columns map onto whole pixels.
struct FrameSize {
  int width = 640, height = 480;
  bool operator==(const FrameSize&) const = default;
};
FrameSize window_frame_size(Adapter a);

}  // namespace dospc
