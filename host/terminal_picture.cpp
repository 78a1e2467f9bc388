/*
 * Turns the 16-colour framebuffer into rows of terminal text for a picture area. fit_picture picks
 * the largest 4:3 cell area, counting each cell as two square half-cells. HalfBlockRenderer splits
 * the framebuffer into a grid of two sub-rows per cell row and one column per cell. Each grid part
 * becomes the average colour of the pixels it covers. It writes each cell as an upper half block
 * with 24-bit colour codes, sending a code only when the colour changes along the row.
 */
#include "host/terminal_picture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/cp437.h"

namespace dospc {
namespace {

using Rgb = std::array<int, 3>;

// The average colour of the framebuffer's pixels in [x0, x1) x [y0, y1).
Rgb average(const Video& v, int x0, int x1, int y0, int y1) {
  // Sums are kept per channel and divided once; n is at least 1, so an empty range gives black
  // instead of dividing by zero.
  long sum[3] = {0, 0, 0};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* line = v.framebuffer.data() + static_cast<std::size_t>(y) * v.width;
    for (int x = x0; x < x1; ++x) {
      // Only the low four bits of a pixel pick the palette entry.
      uint32_t c = v.palette[line[x] & 0x0F];
      sum[0] += c >> 16 & 0xFF;
      sum[1] += c >> 8 & 0xFF;
      sum[2] += c & 0xFF;
    }
  }
  long n = std::max(1L, static_cast<long>(x1 - x0) * (y1 - y0));
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// Writes a 24-bit colour code; for example layer 38 and {255, 0, 16} give ESC [38;2;255;0;16m.
void append_color(std::string& out, int layer, const Rgb& c) {  // layer 38 fg, 48 bg
  out += "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(c[0]) + ';' +
         std::to_string(c[1]) + ';' + std::to_string(c[2]) + 'm';
}

class HalfBlockRenderer : public PictureRenderer {
 public:
  std::vector<std::string> render(const Video& v, CellSize size) override {
    std::vector<std::string> lines;
    if (v.width <= 0 || v.height <= 0 || size.cols <= 0 || size.rows <= 0 ||
        v.framebuffer.size() < static_cast<std::size_t>(v.width) * v.height)
      return lines;
    const int sub_rows = size.rows * 2;
    // Pixel span [first, last) covered by sub-pixel i of n across extent.
    auto span = [](int i, int n, int extent) {
      // The products are taken in long before dividing. For example sub-pixel 3 of 50 over 200
      // lines gives [12, 16).
      int a = static_cast<int>(static_cast<long>(i) * extent / n);
      int b = static_cast<int>(static_cast<long>(i + 1) * extent / n);
      // When the picture has fewer pixels than sub-pixels, a and b can be equal; widening to a + 1
      // keeps every span at least one pixel. For i = 1, n = 50, extent 10 the span is [0, 1).
      return std::pair{a, std::max(b, a + 1)};
    };
    for (int row = 0; row < size.rows; ++row) {
      std::string line;
      // Both colours start empty, so the first cell of each row always sends both codes.
      std::optional<Rgb> fg, bg;
      auto [top0, top1] = span(row * 2, sub_rows, v.height);
      auto [bot0, bot1] = span(row * 2 + 1, sub_rows, v.height);
      for (int col = 0; col < size.cols; ++col) {
        auto [x0, x1] = span(col, size.cols, v.width);
        Rgb top = average(v, x0, x1, top0, top1);
        Rgb bottom = average(v, x0, x1, bot0, bot1);
        if (fg != top) append_color(line, 38, top);
        if (bg != bottom) append_color(line, 48, bottom);
        fg = top;
        bg = bottom;
        // The upper half block shows the foreground (top) over the background (bottom).
        append_utf8(line, U'\u2580');
      }
      // The reset stops the last background from running into the rest of the terminal line.
      line += "\x1b[0m";
      lines.push_back(std::move(line));
    }
    return lines;
  }
};

}  // namespace

// Example: 80 x 24 cells gives width min(80, 64) = 64 and height min(24, (48 + 1) / 2) = 24, so
// {64, 24}. 40 x 24 gives {40, 15}.
CellSize fit_picture(int cols, int rows) {
  // In half-cell units a cell is square; the picture is 4 wide to 3 high.
  int width = std::min(cols, rows * 2 * 4 / 3);
  int height = std::min(rows, (width * 3 / 4 + 1) / 2);
  return {std::max(width, 0), std::max(height, 0)};
}

std::unique_ptr<PictureRenderer> make_half_block_renderer() {
  return std::make_unique<HalfBlockRenderer>();
}

}  // namespace dospc
