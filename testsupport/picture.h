// PNG pictures read back for checks: what a snapshot or a screenshot shows.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace dospc::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The colours inside [x0, x1) x [y0, y1).
  std::set<uint32_t> colors(int x0, int y0, int x1, int y1) const;
};

// Reads a PNG file; an empty picture (width 0) when it cannot.
Picture read_picture(const std::string& path);

}  // namespace dospc::testing
