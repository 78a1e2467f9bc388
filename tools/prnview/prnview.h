// prnview: a virtual 24-needle ESC/P printer. It reads a captured printer
// byte stream and puts on "paper" what the printer would: dots at 180 per
// inch, one page per form feed.
//
// Understood: LF, CR, FF, ESC @ (reset), ESC A n (n/60 inch spacing), ESC 0
// (1/8), ESC 1 (7/72), ESC 2 (1/6), ESC 3 n (n/180), ESC + n (n/360), ESC J n
// (feed n/180 inch) and the bit images ESC * m nL nH with the 8-needle modes
// 0, 1, 2, 3, 4, 6 and the 24-needle modes 32, 33, 38, 39, 40, and ESC K, L,
// Y, Z (8-needle modes 0 to 3). Text characters and other commands are not
// rendered: each is named with its byte offset and skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace prnview {

constexpr int kDotsPerInch = 180;

struct PaperSize {
  int width = 1530;   // dots across (8.5 inch)
  int length = 1980;  // dots down (11 inch); a page holding dots further down grows
};

// One sheet: width x height dots, row by row, 1 for a printed dot.
struct Page {
  int number = 0;  // from 1
  int width = 0, height = 0;
  std::vector<uint8_t> dots;
  uint64_t dots_set() const;
  bool dot(int x, int y) const { return dots[static_cast<std::size_t>(y) * width + x] != 0; }
};

struct RenderResult {
  int pages = 0;
  // What was not understood, each with its byte offset ("offset 12: ..."):
  // the first kMaxNotes of skipped_count.
  std::vector<std::string> skipped;
  uint64_t skipped_count = 0;
  static constexpr std::size_t kMaxNotes = 100;
  // Set for a malformed or truncated stream; the pages before it were
  // delivered.
  std::optional<std::string> error;
};

// Renders the stream. Each finished page (at a form feed, or at the end of
// the stream if it holds dots) is handed to page_done in order.
RenderResult render_stream(std::span<const uint8_t> stream, const PaperSize& paper,
                           const std::function<void(const Page&)>& page_done);

struct ImageOptions {
  int shrink = 1;     // each n x n block of dots becomes one grey pixel
  bool crop = false;  // only the box around the printed dots
};

// Writes the page as a PNG: black dots on white paper. Returns false with
// a reason if the file cannot be written.
bool write_page_png(const Page& page, const ImageOptions& options, const std::string& path,
                    std::string& error);
// Size of the image write_page_png makes.
void image_size(const Page& page, const ImageOptions& options, int& width, int& height);

}  // namespace prnview
