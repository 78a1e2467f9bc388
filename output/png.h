// Pictures as PNG files: the one PNG writer of the project (snapshots,
// screenshots, prnview's pages). Rows are asked for one at a time, so a
// picture is never held twice, and the file is written whole or not at
// all (output/whole_file.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dospc {

enum class PngColours {
  grey,  // one byte a pixel, 0 black to 255 white
  rgb,   // three bytes a pixel: red, green, blue
};

// Writes row y of the picture into row (width pixels of the chosen colours).
using PngRowFiller = std::function<void(int y, uint8_t* row)>;

// Writes a width x height picture, asking fill_row for each row from the
// top. Returns true, or false with the reason in why: the system's for a
// write that failed ("No space left on device"), else libpng's or "no
// picture" for a size without pixels. On failure an earlier file of that
// name stays.
bool write_png(const std::string& path, int width, int height, PngColours colours,
               const PngRowFiller& fill_row, std::string& why);

}  // namespace dospc
