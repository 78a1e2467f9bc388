// Snapshots of the machine's screen: NAME.txt (the text screen in UTF-8),
// NAME.json (display state, cursor, attributes) and NAME.png (the graphics
// screen, whenever graphics has been on).
#pragma once

#include <string>

#include "machine/machine.h"

namespace dospc {

// The 80 x 25 text screen in UTF-8, one line a row, trailing blanks removed.
std::string snapshot_text(const Machine& m);
// The display state as one JSON object.
std::string snapshot_json(const Machine& m);
// Writes the graphics screen as a PNG in its palette colours. Returns false
// on a write error.
bool write_framebuffer_png(const Video& video, const std::string& path);

// Writes the snapshot files NAME.* into dir. Returns false and sets error
// when a file cannot be written.
bool write_snapshot(const Machine& m, const std::string& dir, const std::string& name,
                    std::string& error);

}  // namespace dospc
