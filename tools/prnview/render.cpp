/*
 * Emulates an ESC/P dot-matrix printer over a byte stream. Printer walks the bytes one command at
 * a time, keeping a carriage position in fixed fractions of an inch, and sets dots on the current
 * page for bit-image commands. Line feeds, spacing and feed commands move the position; a form
 * feed hands the page to the caller's callback and starts a blank one. Unhandled input becomes
 * counted notes, while a truncated command or an unknown bit-image mode sets an error that stops
 * the walk.
 */
#include <algorithm>
#include <string>

#include "tools/prnview/prnview.h"

namespace prnview {
namespace {

constexpr uint8_t kEsc = 27;
// Positions: across in 1/720 inch, down in 1/360 inch, so that every
// spacing and density below is a whole number of units.
constexpr int kAcrossUnits = 720 / kDotsPerInch;  // units per dot across
// At 180 dots per inch each dot is 4 units across and 2 units down.
constexpr int kDownUnits = 360 / kDotsPerInch;    // units per dot down
// No sheet is longer than this; dots further down are dropped (and named).
constexpr int kMaxPageDots = 100 * kDotsPerInch;

struct BitImageMode {
  int needles;  // 8 or 24
  int columns_per_inch;
};

// Maps the ESC * mode byte to needle count and column density; for example mode 39 gives 24
// needles at 180 columns per inch, 720 / 180 = 4 units, one dot per column. Any other byte gives
// nullopt, which bit_image turns into a fatal error.
std::optional<BitImageMode> bit_image_mode(uint8_t m) {
  switch (m) {
    case 0: return BitImageMode{8, 60};
    case 1: case 2: return BitImageMode{8, 120};
    case 3: return BitImageMode{8, 240};
    case 4: return BitImageMode{8, 80};
    case 6: return BitImageMode{8, 90};
    case 32: return BitImageMode{24, 60};
    case 33: return BitImageMode{24, 120};
    case 38: return BitImageMode{24, 90};
    case 39: return BitImageMode{24, 180};
    case 40: return BitImageMode{24, 360};
    default: return std::nullopt;
  }
}

// Parameter bytes of ESC/P commands that are skipped, not rendered.
int skipped_parameters(uint8_t c) {
  // Number of parameter bytes to skip after ESC and this byte; 0 means the command stands alone,
  // -1 means it is not known at all.
  switch (c) {
    case 'E': case 'F': case 'G': case 'H': case '4': case '5': case 'M': case 'P': case 'g':
    case 'O': case '8': case '9': case '<': case '6': case '7': case 'T':
      return 0;
    case '$': case '\\': case 'C':
      return 2;
    case 'x': case '!': case '-': case 'W': case 'w': case 'Q': case 'l': case 'N': case 'k':
    case 't': case 'R': case 'U': case 'a': case 'p': case 'S': case 'r': case 'c': case 'q':
    case 'X': case 'e': case 'f': case 'j': case 'u':
      return 1;
    default:
      return -1;
  }
}

// Two upper-case hex digits and an 'h', e.g. 0 gives "00h".
std::string hex(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15], 'h'};
}

class Printer {
 public:
  Printer(std::span<const uint8_t> in, const PaperSize& paper,
          const std::function<void(const Page&)>& page_done)
      : in_(in), paper_(paper), page_done_(page_done) {
    new_page();
  }

  // Stops at the end or at the first error; a last page is handed over only if it got dots, so a
  // stream ending in a form feed yields no extra blank page.
  RenderResult run() {
    while (pos_ < in_.size() && !result_.error) step();
    if (!result_.error && dots_on_page_) finish_page();
    return std::move(result_);
  }

 private:
  void step() {
    std::size_t at = pos_;
    uint8_t b = in_[pos_++];
    switch (b) {
      // spacing_ is in 1/360 inch, the same unit as y_.
      case 10: y_ += spacing_; x_ = 0; return;  // ESC/P's line feed also returns the carriage
      case 13: x_ = 0; return;
      case 12: finish_page(); return;
      case kEsc: escape(at); return;
      default: break;
    }
    // Each control byte is its own note, so a million zero bytes count a million times.
    if (b < 32 || b == 127) {
      note(at, "control code " + hex(b) + " not understood");
      return;
    }
    // A whole run of printable characters is skipped as one note.
    std::size_t end = pos_;
    while (end < in_.size() && in_[end] >= 32 && in_[end] != 127) ++end;
    note(at, std::to_string(end - at) + " text character(s) not rendered");
    pos_ = end;
  }

  void escape(std::size_t at) {
    if (!need(1, at, "ESC")) return;
    uint8_t c = in_[pos_++];
    switch (c) {
      // Resets spacing and carriage, but not the line position down the page.
      case '@': spacing_ = 60; x_ = 0; return;
      case '2': spacing_ = 60; return;
      case '0': spacing_ = 45; return;
      case '1': spacing_ = 35; return;
      // ESC A n is n/60 inch (6n units), ESC 3 n/180 (2n), ESC + n/360 (n); ESC J feeds n/180
      // once.
      case 'A': if (param(at, "ESC A")) spacing_ = 6 * in_[pos_++]; return;
      case '3': if (param(at, "ESC 3")) spacing_ = 2 * in_[pos_++]; return;
      case '+': if (param(at, "ESC +")) spacing_ = in_[pos_++]; return;
      case 'J': if (param(at, "ESC J")) y_ += 2 * in_[pos_++]; return;
      case '*': bit_image_command(at); return;
      case 'K': bit_image(at, 0); return;  // the 8-needle short forms of ESC *
      case 'L': bit_image(at, 1); return;
      case 'Y': bit_image(at, 2); return;
      case 'Z': bit_image(at, 3); return;
      default: break;
    }
    int n = skipped_parameters(c);
    std::string name = c >= 32 && c < 127 ? std::string("ESC ") + static_cast<char>(c) : "ESC " + hex(c);
    if (n < 0) {
      note(at, name + " not understood");
      return;
    }
    // Skipped parameters must still be present, or the stream counts as truncated.
    if (!need(static_cast<std::size_t>(n), at, name)) return;
    pos_ += static_cast<std::size_t>(n);
    note(at, name + " not rendered");
  }

  bool param(std::size_t at, const std::string& name) { return need(1, at, name); }

  void bit_image_command(std::size_t at) {
    if (!need(1, at, "ESC *")) return;
    bit_image(at, in_[pos_++]);
  }

  // Prints a bit image; pos_ is at nL.
  void bit_image(std::size_t at, uint8_t mode_number) {
    std::optional<BitImageMode> mode = bit_image_mode(mode_number);
    if (!mode) {
      fail(at, "ESC * with unknown bit-image mode " + std::to_string(mode_number));
      return;
    }
    if (!need(2, at, "bit image")) return;
    // Column count is little-endian nL + 256 nH; bytes 1, 0 give one column.
    std::size_t columns = in_[pos_] + 256u * in_[pos_ + 1];
    pos_ += 2;
    std::size_t bytes_per_column = static_cast<std::size_t>(mode->needles / 8);
    // All image data must be present before any dot is set, so a truncated image prints nothing.
    if (!need(columns * bytes_per_column, at, "bit image")) return;
    // Mode 0 at 60 per inch gives 12 units, three dots wide.
    int width_units = 720 / mode->columns_per_inch;
    for (std::size_t i = 0; i < columns; ++i) {
      const uint8_t* column = &in_[pos_ + i * bytes_per_column];
      print_column(column, *mode, x_ + static_cast<int64_t>(i) * width_units, width_units);
    }
    pos_ += columns * bytes_per_column;
    x_ += static_cast<int64_t>(columns) * width_units;
  }

  void print_column(const uint8_t* bytes, const BitImageMode& mode, int64_t x, int width_units) {
    // The dot covers every dot position its column overlaps.
    int64_t left = x / kAcrossUnits;
    // Rounds the right edge up and keeps at least one dot: x = 0, width 12 gives dots 0 to 2.
    int64_t right = std::max(left + 1, (x + width_units + kAcrossUnits - 1) / kAcrossUnits);
    // An 8-needle head spaces needles 1/60 inch apart, three dot rows each.
    int rows_per_needle = mode.needles == 8 ? 3 : 1;  // 8 needles print at 60 per inch
    int64_t top = y_ / kDownUnits;
    for (int needle = 0; needle < mode.needles; ++needle) {
      if (!(bytes[needle / 8] & (0x80 >> (needle % 8)))) continue;
      for (int r = 0; r < rows_per_needle; ++r)
        for (int64_t px = left; px < right; ++px) set_dot(px, top + needle * rows_per_needle + r);
    }
  }

  void set_dot(int64_t x, int64_t y) {
    // The width is fixed by the paper; only the height grows, up to kMaxPageDots.
    if (x >= page_.width) return;  // beyond the paper's right edge
    if (y >= kMaxPageDots) {
      // Reported once per page, at pos_ rather than at the command's start.
      if (!overlong_noted_) note(pos_, "dots below 100 inches dropped");
      overlong_noted_ = true;
      return;
    }
    if (y >= page_.height) {
      page_.height = static_cast<int>(y) + 1;
      // Growing in whole rows keeps the row-major layout of existing dots.
      page_.dots.resize(static_cast<std::size_t>(page_.height) * page_.width);
    }
    page_.dots[static_cast<std::size_t>(y) * page_.width + x] = 1;
    dots_on_page_ = true;
  }

  void new_page() {
    page_ = Page{};
    // Numbered after the pages already handed over; spacing_ carries over to the next page.
    page_.number = result_.pages + 1;
    page_.width = paper_.width;
    page_.height = paper_.length;
    page_.dots.assign(static_cast<std::size_t>(page_.width) * page_.height, 0);
    dots_on_page_ = false;
    overlong_noted_ = false;
    x_ = y_ = 0;
  }

  void finish_page() {
    ++result_.pages;
    page_done_(page_);
    new_page();
  }

  // True if n more bytes follow; otherwise the stream is truncated.
  bool need(std::size_t n, std::size_t at, const std::string& what) {
    // pos_ never passes in_.size(), so the subtraction cannot wrap.
    if (in_.size() - pos_ >= n) return true;
    fail(at, "truncated stream: " + what + " needs " + std::to_string(n) + " more byte(s), " +
                 std::to_string(in_.size() - pos_) + " follow");
    return false;
  }

  void fail(std::size_t at, const std::string& what) {
    // Setting the error makes run stop before the next step.
    result_.error = "offset " + std::to_string(at) + ": " + what;
  }

  void note(std::size_t at, const std::string& what) {
    // Only the first kMaxNotes texts are kept, but every note is counted.
    if (result_.skipped.size() < RenderResult::kMaxNotes)
      result_.skipped.push_back("offset " + std::to_string(at) + ": " + what);
    ++result_.skipped_count;
  }

  std::span<const uint8_t> in_;
  std::size_t pos_ = 0;
  PaperSize paper_;
  // Held by reference, so the callback must outlive the Printer; render_stream keeps both alive
  // for one run.
  const std::function<void(const Page&)>& page_done_;
  RenderResult result_;
  Page page_;
  bool dots_on_page_ = false;
  bool overlong_noted_ = false;
  int64_t x_ = 0;        // 1/720 inch from the left edge
  int64_t y_ = 0;        // 1/360 inch from the top of the sheet
  int spacing_ = 60;     // line spacing, 1/360 inch (1/6 inch at start)
};

}  // namespace

uint64_t Page::dots_set() const {
  return static_cast<uint64_t>(std::count(dots.begin(), dots.end(), uint8_t{1}));
}

RenderResult render_stream(std::span<const uint8_t> stream, const PaperSize& paper,
                           const std::function<void(const Page&)>& page_done) {
  // Each call starts a fresh Printer with page 1 and carriage at top-left.
  return Printer(stream, paper, page_done).run();
}

}  // namespace prnview
