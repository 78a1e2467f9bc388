#include <algorithm>
#include <string>

#include "machine/escp.h"
#include "paper/paper.h"

namespace paper {
namespace {

using dospc::escp::Framer;

// Positions: across in 1/720 inch, down in 1/360 inch, so that every
// spacing and density below is a whole number of units.
constexpr int kAcrossUnits = 720 / kDotsPerInch;  // units per dot across
constexpr int kDownUnits = 360 / kDotsPerInch;    // units per dot down
// No sheet is longer than this; dots further down are dropped (and named).
constexpr int kMaxPageDots = 100 * kDotsPerInch;
constexpr int kStartSpacing = 60;  // 1/6 inch in 1/360 inch

struct BitImageMode {
  int needles;  // 8 or 24
  int columns_per_inch;
};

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

std::string hex(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15], 'h'};
}

std::string command_name(uint8_t c) {
  return c >= 32 && c < 127 ? std::string("ESC ") + static_cast<char>(c) : "ESC " + hex(c);
}

}  // namespace

// The printer: paper, head position and the reading of the stream. Bytes
// come one at a time, except a command's data, which comes in pieces.
class PageMaker {
 public:
  PageMaker(const RenderOptions& options, std::function<void(const Page&)> page_done)
      : options_(options), page_done_(std::move(page_done)) {
    new_page();
  }

  bool feed(std::span<const uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && !stopped_) {
      if (data_left_ > 0) {
        i += take_data(bytes.subspan(i));
        continue;
      }
      take_byte(bytes[i++]);
      ++pos_;
    }
    return !stopped_;
  }

  RenderResult finish() {
    if (!stopped_) {
      end_run();
      if (data_left_ > 0)
        fail(command_at_, "truncated stream: " + data_name_ + " needs " + std::to_string(data_total_) +
                              " more byte(s), " + std::to_string(data_total_ - data_left_) + " follow");
      else if (framer_.inside())
        fail(command_at_, "truncated stream: " + unfinished_name() + " needs " +
                              std::to_string(framer_.missing()) + " more byte(s)");
      if (dots_on_page_) finish_page();
    }
    return std::move(result_);
  }

 private:
  // ---- reading the stream ----
  void take_byte(uint8_t b) {
    bool was_inside = framer_.inside();
    switch (framer_.take(b)) {
      case Framer::Step::single: single_byte(b); return;
      case Framer::Step::partial:
        if (!was_inside) {
          end_run();
          command_at_ = pos_;
        }
        return;
      case Framer::Step::done: command_done(); return;
      case Framer::Step::data: skip_data(framer_.data(), "ESC &"); return;
    }
  }

  void single_byte(uint8_t b) {
    switch (b) {
      case 10:  // ESC/P's line feed also returns the carriage
        end_run();
        line_feed();
        return;
      case 13:
        end_run();
        x_ = 0;
        return;
      case 12:
        end_run();
        finish_page();
        page_start_ = pos_ + 1;
        return;
      default: break;
    }
    RunKind kind = b < 32 || b == 127 ? RunKind::control : RunKind::text;
    if (run_ != kind || (kind == RunKind::control && run_code_ != b)) {
      end_run();
      run_ = kind;
      run_code_ = b;
      run_at_ = pos_;
      run_len_ = 0;
    }
    ++run_len_;
  }

  void command_done() {
    std::span<const uint8_t> seq = framer_.sequence();
    uint8_t c = seq[1];
    if (!framer_.known()) return note(command_at_, command_name(c) + " not understood");
    switch (c) {
      case '@': spacing_ = kStartSpacing; x_ = 0; return;
      case '2': spacing_ = kStartSpacing; return;
      case '0': spacing_ = 45; return;
      case '1': spacing_ = 35; return;
      case 'A': spacing_ = 6 * seq[2]; return;
      case '3': spacing_ = 2 * seq[2]; return;
      case '+': spacing_ = seq[2]; return;
      case 'J': y_ += 2 * seq[2]; return;
      case 'j': y_ = std::max<int64_t>(0, y_ - 2 * seq[2]); return;
      case 'f':
        if (seq[2] == 1) {  // vertical skip: n line feeds; a horizontal one moves by text
          for (int i = 0; i < seq[3]; ++i) line_feed();
          return;
        }
        break;
      case '*': return start_image(seq[2], framer_.data());
      case 'K': return start_image(0, framer_.data());  // the 8-needle short forms of ESC *
      case 'L': return start_image(1, framer_.data());
      case 'Y': return start_image(2, framer_.data());
      case 'Z': return start_image(3, framer_.data());
      default: break;
    }
    note(command_at_, command_name(c) + " not rendered");
    skip_data(framer_.data(), command_name(c));
  }

  std::string unfinished_name() const {
    std::span<const uint8_t> seq = framer_.sequence();
    return seq.size() < 2 ? "ESC" : command_name(seq[1]);
  }

  // ---- data after a command ----
  void start_image(uint8_t mode_number, uint32_t bytes) {
    image_ = bit_image_mode(mode_number);
    if (!image_) {
      note(command_at_, "ESC * bit-image mode " + std::to_string(mode_number) + " not rendered");
      return skip_data(bytes, "bit image");
    }
    column_len_ = 0;
    start_data(bytes, "bit image");
  }

  void skip_data(uint32_t bytes, const std::string& name) {
    image_.reset();
    start_data(bytes, name);
  }

  void start_data(uint32_t bytes, const std::string& name) {
    data_left_ = data_total_ = bytes;
    data_name_ = name;
  }

  // Takes as much of the command's data as is there; returns the bytes used.
  std::size_t take_data(std::span<const uint8_t> bytes) {
    std::size_t n = std::min<std::size_t>(data_left_, bytes.size());
    if (image_) {
      std::size_t bytes_per_column = static_cast<std::size_t>(image_->needles / 8);
      int width_units = 720 / image_->columns_per_inch;
      for (std::size_t i = 0; i < n; ++i) {
        column_[column_len_++] = bytes[i];
        if (column_len_ < bytes_per_column) continue;
        print_column(column_, *image_, x_, width_units);
        x_ += width_units;
        column_len_ = 0;
      }
    }
    data_left_ -= static_cast<uint32_t>(n);
    pos_ += n;
    return n;
  }

  // ---- paper ----
  void line_feed() {
    y_ += spacing_;
    x_ = 0;
  }

  void print_column(const uint8_t* bytes, const BitImageMode& mode, int64_t x, int width_units) {
    // The dot covers every dot position its column overlaps.
    int64_t left = x / kAcrossUnits;
    int64_t right = std::max(left + 1, (x + width_units + kAcrossUnits - 1) / kAcrossUnits);
    int rows_per_needle = mode.needles == 8 ? 3 : 1;  // 8 needles print at 60 per inch
    int64_t top = y_ / kDownUnits;
    for (int needle = 0; needle < mode.needles; ++needle) {
      if (!(bytes[needle / 8] & (0x80 >> (needle % 8)))) continue;
      for (int r = 0; r < rows_per_needle; ++r)
        for (int64_t px = left; px < right; ++px) set_dot(px, top + needle * rows_per_needle + r);
    }
  }

  void set_dot(int64_t x, int64_t y) {
    if (x >= page_.width) return;  // beyond the paper's right edge
    if (y >= kMaxPageDots) {
      if (!overlong_noted_) note(command_at_, "dots below 100 inches dropped");
      overlong_noted_ = true;
      return;
    }
    if (y >= page_.height) {
      page_.height = static_cast<int>(y) + 1;
      page_.dots.resize(static_cast<std::size_t>(page_.height) * page_.width);
    }
    page_.dots[static_cast<std::size_t>(y) * page_.width + x] = 1;
    dots_on_page_ = true;
  }

  void new_page() {
    page_ = Page{};
    page_.number = result_.pages + 1;
    page_.width = options_.paper.width;
    page_.height = options_.paper.length;
    page_.dots.assign(static_cast<std::size_t>(page_.width) * page_.height, 0);
    dots_on_page_ = false;
    overlong_noted_ = false;
    x_ = y_ = 0;
  }

  void finish_page() {
    if (options_.max_pages > 0 && result_.pages == options_.max_pages) {
      stopped_ = true;
      result_.stopped_at = page_start_;
      return;
    }
    ++result_.pages;
    page_done_(page_);
    new_page();
  }

  // ---- notes ----
  enum class RunKind { none, text, control };

  void end_run() {
    if (run_ == RunKind::text) {
      note(run_at_, std::to_string(run_len_) + " text character(s) not rendered");
    } else if (run_ == RunKind::control) {
      std::string times = run_len_ > 1 ? " (" + std::to_string(run_len_) + " times)" : "";
      note(run_at_, "control code " + hex(run_code_) + " not understood" + times);
    }
    run_ = RunKind::none;
  }

  void fail(uint64_t at, const std::string& what) {
    result_.error = "offset " + std::to_string(at) + ": " + what;
  }

  void note(uint64_t at, const std::string& what) {
    if (result_.skipped.size() < RenderResult::kMaxNotes)
      result_.skipped.push_back("offset " + std::to_string(at) + ": " + what);
    ++result_.skipped_count;
  }

  RenderOptions options_;
  std::function<void(const Page&)> page_done_;
  RenderResult result_;
  Framer framer_;
  uint64_t pos_ = 0;         // offset of the byte being read
  uint64_t command_at_ = 0;  // offset of the current command's ESC
  uint64_t page_start_ = 0;  // offset just after the last form feed
  bool stopped_ = false;     // by the page limit

  // Data of the current command still to come; the image it draws, if any.
  uint32_t data_left_ = 0, data_total_ = 0;
  std::string data_name_;
  std::optional<BitImageMode> image_;
  uint8_t column_[3] = {};
  std::size_t column_len_ = 0;

  // The run of text characters or of one control code being read.
  RunKind run_ = RunKind::none;
  uint8_t run_code_ = 0;
  uint64_t run_at_ = 0, run_len_ = 0;

  Page page_;
  bool dots_on_page_ = false;
  bool overlong_noted_ = false;
  int64_t x_ = 0;                 // 1/720 inch from the left edge
  int64_t y_ = 0;                 // 1/360 inch from the top of the sheet
  int spacing_ = kStartSpacing;   // line spacing, 1/360 inch
};

uint64_t Page::dots_set() const {
  return static_cast<uint64_t>(std::count(dots.begin(), dots.end(), uint8_t{1}));
}

StreamRenderer::StreamRenderer(const RenderOptions& options, std::function<void(const Page&)> page_done)
    : maker_(std::make_unique<PageMaker>(options, std::move(page_done))) {}
StreamRenderer::~StreamRenderer() = default;
bool StreamRenderer::feed(std::span<const uint8_t> bytes) { return maker_->feed(bytes); }
RenderResult StreamRenderer::finish() { return maker_->finish(); }

RenderResult render_stream(std::span<const uint8_t> stream, const RenderOptions& options,
                           const std::function<void(const Page&)>& page_done) {
  StreamRenderer renderer(options, page_done);
  renderer.feed(stream);
  return renderer.finish();
}

}  // namespace paper
