// prnview: renders a captured printer stream as one PNG per page.

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/pdf.h"
#include "tools/prnview/prnview.h"

namespace {

// Printed to standard output for -h, and to standard error with exit code 2 when no FILE is given
// and standard input is a terminal.
const char* const kUsage =
    "Usage: prnview [options] [FILE]\n"
    "Renders what a 24-needle ESC/P printer puts on paper from the bytes sent to it\n"
    "(FILE, or standard input when FILE is missing or -; with no FILE at a terminal,\n"
    "this help), at 180 dots per inch, as one PNG per page or one PDF of all pages.\n"
    "A page ends at a form feed; a last page without one is written if it holds dots.\n"
    "One line per page tells the file, its size in dots and the dots set.\n"
    "\n"
    "Options:\n"
    "  -o, --output PATTERN  name the pages PATTERN-1.png, PATTERN-2.png, ...; a folder\n"
    "                        (existing, or ending in /) gets NAME-1.png, ... in it;\n"
    "                        %d in PATTERN stands for the page number: pic%d gives pic1.png\n"
    "                        (default: NAME-1.png, ... in the current folder, where NAME is\n"
    "                        FILE's name without its extension: out.prn gives out-1.png;\n"
    "                        page-1.png, ... for standard input)\n"
    "  -o, --output NAME.pdf all pages into one PDF file instead, each page at the\n"
    "                        paper's size, its dots a picture of 180 dots per inch\n"
    "  -w, --width INCHES    paper width (default 8.5)\n"
    "  -l, --length INCHES   paper length (default 11); a page holding dots further down\n"
    "                        grows to hold them\n"
    "  -s, --shrink N        make each N x N block of dots one grey pixel (default 1;\n"
    "                        PNG only)\n"
    "  -c, --crop            keep only the box around the printed dots (PNG only)\n"
    "      --count           write no images, only the dots set of each page, one a line\n"
    "  -p, --pages N         stop after N pages (default 100; 0: no limit)\n"
    "      --stream          read the input as printer bytes even when it looks like a\n"
    "                        picture file\n"
    "  -h, --help            show this help\n"
    "\n"
    "The input is read as it comes, in bounded memory, so it may be of any size. An\n"
    "input of exactly 259200 bytes that does not start with ESC is a picture file of\n"
    "prngraph (180 bands of 1440 x 8 dots, no printer commands) and becomes one page\n"
    "of 1440 x 1440 dots.\n"
    "\n"
    "Commands not understood (and text, which is not rendered) are named with their\n"
    "byte offset on standard error. Exit code 0, or 1 for a truncated stream, pages\n"
    "beyond the page limit, or a file or output that cannot be read or written, 2 for\n"
    "bad options.\n";

// Filled by parse_args; have_input tells an input that was named, even "-", from the default "-",
// which main needs for its terminal check.
struct Args {
  std::string input = "-";
  std::string output;  // empty: the pages named after the input
  bool have_input = false;
  prnview::RenderOptions render;
  prnview::ImageOptions image;
  bool count_only = false;
  bool as_stream = false;
};

// Never returns, so the parsers that call it on bad text need no value for that path.
[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "prnview: %s\nTry 'prnview --help'.\n", message.c_str());
  std::exit(2);
}

// An output name that asks for one PDF file of all pages.
bool is_pdf_name(const std::string& name) {
  // Compares the last four characters without regard to case, so OUT.PDF counts too; ".pdf" alone
  // and the empty default name do not.
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".pdf") == 0;
}

// The whole text must be a number; the negated range test also turns NaN away. Rounds to the
// nearest dot: 8.5 inches at 180 dots an inch gives 1530.
int inches_to_dots(const std::string& option, const char* text) {
  char* end = nullptr;
  double inches = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(inches >= 0.1 && inches <= 100))
    usage_error(option + " takes inches from 0.1 to 100, not '" + text + "'");
  return static_cast<int>(inches * prnview::kDotsPerInch + 0.5);
}

// errno is cleared first so that an overflow, which strtol reports as ERANGE, is rejected even
// when it clamps into the range.
long whole_number(const std::string& option, const char* text, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || n < lo || n > hi)
    usage_error(option + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" + text +
                "'");
  return n;
}

Args parse_args(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // the value as an input name.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage_error(a + " needs a value");
      return argv[++i];
    };
    // Help ends the program at once, so options after it are not checked.
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "-o" || a == "--output") {
      // A later -o replaces an earlier one.
      args.output = value();
    } else if (a == "-w" || a == "--width") {
      args.render.paper.width = inches_to_dots(a, value());
    } else if (a == "-l" || a == "--length") {
      args.render.paper.length = inches_to_dots(a, value());
    } else if (a == "-s" || a == "--shrink") {
      args.image.shrink = static_cast<int>(whole_number(a, value(), 1, 64));
    } else if (a == "-p" || a == "--pages") {
      args.render.max_pages = static_cast<int>(whole_number(a, value(), 0, 1000000));
    } else if (a == "-c" || a == "--crop") {
      args.image.crop = true;
    } else if (a == "--count") {
      args.count_only = true;
    } else if (a == "--stream") {
      args.as_stream = true;
    } else if (a.size() > 1 && a[0] == '-') {
      usage_error("unknown option " + a);
    } else if (args.have_input) {
      usage_error("only one input file");
    } else {
      args.input = a;
      args.have_input = true;
    }
  }
  // Checked after the loop so that the order of -o and -s or -c does not matter.
  if (is_pdf_name(args.output) && (args.image.shrink != 1 || args.image.crop))
    usage_error("-s and -c shape PNG pages; a PDF page is the whole paper");
  return args;
}

// The input, read in pieces. Standard input for "-".
class Input {
 public:
  // A file that cannot be opened keeps its errno; every later read then returns false and error()
  // tells why.
  explicit Input(const std::string& name)
      : name_(name == "-" ? "standard input" : name),
        file_(name == "-" ? stdin : std::fopen(name.c_str(), "rb")) {
    if (!file_) error_ = errno;
  }
  ~Input() {
    if (file_ && file_ != stdin) std::fclose(file_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Reads up to max bytes into bytes (replacing them); fewer only at the end
  // of the input or on an error. Returns false on an error.
  bool read(std::vector<uint8_t>& bytes, std::size_t max) {
    // Grows to max for fread, then shrinks to what came; an empty result means the end of the
    // input.
    bytes.resize(max);
    std::size_t n = file_ ? std::fread(bytes.data(), 1, max, file_) : 0;
    bytes.resize(n);
    if (file_ && std::ferror(file_)) error_ = errno;
    return error_ == 0;
  }
  const std::string& name() const { return name_; }
  // Meaningful only after read has returned false; with no error it would give the text for 0.
  std::string error() const { return std::strerror(error_); }

 private:
  std::string name_;
  std::FILE* file_;
  int error_ = 0;
};

// Standard output, whose first failure is kept to be told once at the end.
class Output {
 public:
  // A failure is kept rather than reported, so the pages go on being written and the reason is
  // told once by close.
  void line(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fputc('\n', stdout) < 0) keep_error();
  }
  // Hands on what is buffered, so that messages after it come after it.
  void flush() {
    if (std::fflush(stdout) != 0) keep_error();
  }
  // Flushes; returns false with the first failure's reason.
  bool close(std::string& reason) {
    flush();
    if (std::ferror(stdout)) keep_error();
    if (error_ == 0) return true;
    reason = std::strerror(error_);
    return false;
  }

 private:
  void keep_error() {
    // Only the first failure is kept; EIO stands in when the failing call left errno at 0, so a
    // failure is never lost.
    if (error_ == 0) error_ = errno ? errno : EIO;
  }
  int error_ = 0;
};

// What the pages are called when no pattern names them: the input's file
// name without its folder and extension (out.prn: out), "page" for
// standard input, so that two inputs rendered in one folder keep their pages
// apart.
std::string default_page_name(const std::string& input) {
  // An input path ending in a folder has an empty stem and also gets "page".
  std::string stem = std::filesystem::path(input).stem().string();
  return input == "-" || stem.empty() ? "page" : stem;
}

// Checked in this order: no pattern gives NAME-N.png here; a pattern ending in / is made as
// folders and gets NAME-N.png inside, as does an existing folder; else the first %d becomes N;
// else -N is appended. Input out.prn, page 2: "out/" gives out/out-2.png, "pic%d" pic2.png, "scan"
// scan-2.png.
std::string page_path(const Args& args, int number) {
  const std::string& pattern = args.output;
  std::string name = default_page_name(args.input) + "-" + std::to_string(number) + ".png";
  if (pattern.empty()) return name;
  std::error_code ec;
  if (pattern.ends_with('/')) std::filesystem::create_directories(pattern, ec);
  if (pattern.ends_with('/') || std::filesystem::is_directory(pattern, ec))
    return (std::filesystem::path(pattern) / name).string();
  if (std::size_t at = pattern.find("%d"); at != std::string::npos)
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2) + ".png";
  return pattern + "-" + std::to_string(number) + ".png";
}

// Writes each page as PNG or into the one PDF (or counts its dots) and says
// so on standard output.
class PageWriter {
 public:
  PageWriter(const Args& args, Output& out) : args_(args), out_(out) {}

  // Called by the StreamRenderer for each page it finishes, and once directly for a picture file;
  // with --count nothing is written but the number of dots set.
  void operator()(const prnview::Page& page) {
    if (args_.count_only) {
      out_.line(std::to_string(page.dots_set()));
    } else if (is_pdf_name(args_.output)) {
      add_to_pdf(page);
    } else {
      write_png(page);
    }
  }

  // Finishes the PDF, if pages went into one.
  void finish() {
    // Resetting pdf_ makes a second call do nothing.
    if (!pdf_) return;
    std::string why;
    if (!pdf_->close(why)) tell_failure(args_.output, why);
    pdf_.reset();
  }

  // Set by tell_failure and read by render for exit code 1; pages after a failed PNG are still
  // written.
  bool failed = false;

 private:
  void write_png(const prnview::Page& page) {
    std::string path = page_path(args_, page.number), error;
    if (!prnview::write_page_png(page, args_.image, path, error)) return tell_failure(path, error);
    int w = 0, h = 0;
    prnview::image_size(page, args_.image, w, h);
    std::string line = path + ": " + size_and_dots(page);
    // Differs only with shrinking or cropping: a 1530 x 1980 page with -s 4 gives an image of 383
    // x 495.
    if (w != page.width || h != page.height)
      line += " (image " + std::to_string(w) + " x " + std::to_string(h) + ")";
    out_.line(line);
  }

  // Each page at the paper's size: 180 dots are an inch.
  void add_to_pdf(const prnview::Page& page) {
    if (failed) return;  // the PDF could not be started; said once
    std::string why;
    // The PDF is opened at its first page, so an input without pages makes no PDF file.
    if (!pdf_ && !(pdf_ = dospc::open_pdf(args_.output, why))) return tell_failure(args_.output, why);
    // The row callback copies row y of the page, one byte per dot, into the PDF's row.
    pdf_->add_page(page.width, page.height, prnview::kDotsPerInch, [&](int y, uint8_t* dots) {
      const uint8_t* row = &page.dots[static_cast<std::size_t>(y) * page.width];
      std::copy(row, row + page.width, dots);
    });
    out_.line(args_.output + ", page " + std::to_string(page.number) + ": " + size_and_dots(page));
  }

  static std::string size_and_dots(const prnview::Page& page) {
    return std::to_string(page.width) + " x " + std::to_string(page.height) + " dots, " +
           std::to_string(page.dots_set()) + " dots set";
  }

  // Reports at once on standard error but does not stop the run; the exit code comes from failed.
  void tell_failure(const std::string& path, const std::string& why) {
    out_.flush();  // the lines of the pages before come first
    std::fprintf(stderr, "prnview: cannot write %s: %s\n", path.c_str(), why.c_str());
    failed = true;
  }

  const Args& args_;
  Output& out_;
  std::unique_ptr<dospc::PdfDocument> pdf_;
};

// Each read after the first takes at most this many bytes, 65536, keeping memory bounded for
// inputs of any size.
constexpr std::size_t kChunkBytes = 1 << 16;

// skipped may hold fewer notes than skipped_count counts; the rest are told as a number: 1000
// counted with 20 kept gives "... and 980 more".
void tell_notes(const prnview::RenderResult& result) {
  for (const std::string& note : result.skipped) std::fprintf(stderr, "prnview: %s\n", note.c_str());
  if (result.skipped_count > result.skipped.size())
    std::fprintf(stderr, "prnview: ... and %llu more not understood\n",
                 static_cast<unsigned long long>(result.skipped_count - result.skipped.size()));
}

// Renders the input; returns the exit code.
int render(const Args& args, Input& in, PageWriter& pages, Output& out) {
  // The first bytes tell a picture file from a printer stream.
  std::vector<uint8_t> bytes;
  // One byte more than a picture file, so an input of exactly that size can be told from a longer
  // one, which comes back one byte longer and fails the size test. -1 asks main to report the read
  // error.
  if (!in.read(bytes, prnview::kPictureFileBytes + 1)) return -1;
  if (!args.as_stream && prnview::looks_like_picture_file(bytes)) {
    std::fprintf(stderr,
                 "prnview: %s: %zu bytes without a printer command: a picture file of prngraph, "
                 "rendered as one page (--stream reads it as printer bytes)\n",
                 in.name().c_str(), bytes.size());
    // A picture file goes straight to the writer, past the renderer, so it has no notes and no
    // page limit.
    pages(prnview::picture_file_page(bytes));
    pages.finish();
    return pages.failed ? 1 : 0;
  }
  prnview::StreamRenderer renderer(args.render, std::ref(pages));
  // The first chunk fed is the larger probe read; feeding stops at the end of the input or when
  // feed returns false.
  while (!bytes.empty() && renderer.feed(bytes)) {
    if (!in.read(bytes, kChunkBytes)) return -1;
  }
  // The renderer finishes first, since it may still hand over a last page; then the PDF is closed
  // and standard output flushed, so page lines come before the notes and errors below.
  prnview::RenderResult result = renderer.finish();
  pages.finish();
  out.flush();
  tell_notes(result);
  int code = pages.failed ? 1 : 0;
  if (result.error) {
    std::fprintf(stderr, "prnview: %s: %s\n", in.name().c_str(), result.error->c_str());
    code = 1;
  }
  if (result.stopped_at) {
    std::fprintf(stderr,
                 "prnview: %s: stopped after %d pages, the page limit; more follow from offset %llu "
                 "(-p N raises the limit)\n",
                 in.name().c_str(), result.pages, static_cast<unsigned long long>(*result.stopped_at));
    code = 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Args args = parse_args(argc, argv);
  // Only without a named input: an explicit "-" reads the terminal anyway.
  if (!args.have_input && ::isatty(0)) {  // nothing to read but what a person would type
    std::fputs(kUsage, stderr);
    return 2;
  }
  Input in(args.input);
  Output out;
  PageWriter pages(args, out);
  int code = render(args, in, pages, out);
  // A negative code is a read failure; pages written before it stay written.
  if (code < 0) {
    std::fprintf(stderr, "prnview: cannot read %s: %s\n", in.name().c_str(), in.error().c_str());
    code = 1;
  }
  std::string reason;
  // Checked last, so a failed write of the page lines turns an otherwise good run into exit code
  // 1.
  if (!out.close(reason)) {
    std::fprintf(stderr, "prnview: cannot write standard output: %s\n", reason.c_str());
    code = 1;
  }
  return code;
}
