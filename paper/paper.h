// The virtual printer: what a 24-needle ESC/P printer puts on paper from
// the bytes sent to it, dots at 180 per inch, one page per form feed. It
// reads a stream as it comes, for prnview and for the printer that hands
// each print job to CUPS as a PDF.
//
// Understood: LF, CR, FF, ESC @ (reset), ESC A n (n/60 inch spacing), ESC 0
// (1/8), ESC 1 (7/72), ESC 2 (1/6), ESC 3 n (n/180), ESC + n (n/360), ESC J n
// (feed n/180 inch), ESC j n (back n/180 inch), ESC f 1 n (n line feeds) and
// the bit images ESC * m nL nH with the 8-needle modes 0, 1, 2, 3, 4, 6 and
// the 24-needle modes 32, 33, 38, 39, 40, and ESC K, L, Y, Z (8-needle modes
// 0 to 3). Text characters and other commands are not rendered: each is
// named with its byte offset and skipped with the parameters and data the
// command set gives it (machine/escp.h), so the commands after it are read
// right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace paper {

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

// The stream is read as it comes, in bounded memory: one page at a time,
// and at most a few bytes of an unfinished command.
struct RenderOptions {
  PaperSize paper;
  // Pages handed on at most; a stream with more is stopped there. 0: no limit.
  int max_pages = 100;
};

struct RenderResult {
  int pages = 0;
  // What was not understood, each with its byte offset ("offset 12: ..."):
  // the first kMaxNotes of skipped_count. Runs of text characters and of
  // one control code are one note each.
  std::vector<std::string> skipped;
  uint64_t skipped_count = 0;
  static constexpr std::size_t kMaxNotes = 100;
  // Set for a truncated stream; the pages before it were delivered.
  std::optional<std::string> error;
  // Set when a page beyond max_pages was finished: the offset of the byte
  // that finished it. Neither it nor anything after it was rendered.
  std::optional<uint64_t> stopped_at;
};

class PageMaker;

// Renders a stream fed in pieces of any size. Each finished page (at a form
// feed, or at the end of the stream if it holds dots) is handed to page_done
// in order; the page lives only during the call.
class StreamRenderer {
 public:
  StreamRenderer(const RenderOptions& options, std::function<void(const Page&)> page_done);
  ~StreamRenderer();
  StreamRenderer(const StreamRenderer&) = delete;
  StreamRenderer& operator=(const StreamRenderer&) = delete;

  // Takes the next bytes. Returns false once the page limit has stopped the
  // rendering; bytes fed after that are ignored.
  bool feed(std::span<const uint8_t> bytes);
  // The stream has ended: hands on the last page, names a truncated command.
  RenderResult finish();

 private:
  std::unique_ptr<PageMaker> maker_;
};

// Renders a whole stream at once.
RenderResult render_stream(std::span<const uint8_t> stream, const RenderOptions& options,
                           const std::function<void(const Page&)>& page_done);

}  // namespace paper
