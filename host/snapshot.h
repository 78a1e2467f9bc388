// Snapshots of the machine's screen: NAME.txt (the text screen in UTF-8),
// NAME.json (display state, cursor, attributes, the mouse driver's state)
// and NAME.png (the graphics screen, whenever graphics has been on, without
// the mouse pointer: the picture as the program drew it; or, when asked, the
// screen as shown, text included).
#pragma once

#include <string>

#include "host/frame.h"
#include "machine/machine.h"

namespace dospc {

// The 80 x 25 text screen in UTF-8, one line a row, trailing blanks removed.
std::string snapshot_text(const Machine& m);
// The display state as one JSON object.
std::string snapshot_json(const Machine& m);
// Writes the graphics screen as a PNG in its palette colours. Returns false
// on a write error and then sets *why (when given) to the reason.
bool write_framebuffer_png(const Video& video, const std::string& path, std::string* why = nullptr);
// Writes a drawn picture as a PNG. Returns false on a write error and then
// sets *why (when given) to the reason.
bool write_frame_png(const Frame& frame, const std::string& path, std::string* why = nullptr);

// Writes the snapshot files NAME.* into dir, each whole or not at all: a
// file that fails keeps the earlier snapshot's file of that name.
// NAME.png shows the graphics screen whenever graphics has been on; with
// screen_png it shows the screen as it is shown now: the text screen, drawn
// with the adapter's font and monitor (blinking characters and the cursor in
// their visible phase), whenever text is on. Returns false when a file
// cannot be written; error then names each such file with the reason
// ("cannot write the snapshot file snap/final.txt (No space left on
// device)").
bool write_snapshot(const Machine& m, const std::string& dir, const std::string& name,
                    std::string& error, bool screen_png = false);

}  // namespace dospc
