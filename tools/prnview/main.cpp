// prnview: renders a captured printer stream as one PNG per page.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/prnview/prnview.h"

namespace {

const char* const kUsage =
    "Usage: prnview [options] [FILE]\n"
    "Renders what a 24-needle ESC/P printer puts on paper from the bytes sent to it\n"
    "(FILE, or standard input when FILE is missing or -), at 180 dots per inch, as one\n"
    "PNG per page. A page ends at a form feed; a last page without one is written if\n"
    "it holds dots. One line per page tells the file, its size in dots and the dots set.\n"
    "\n"
    "Options:\n"
    "  -o, --output PATTERN  name the pages PATTERN-1.png, PATTERN-2.png, ...; a folder\n"
    "                        (existing, or ending in /) gets page-1.png, ... (default: page);\n"
    "                        %d in PATTERN stands for the page number: pic%d gives pic1.png\n"
    "  -w, --width INCHES    paper width (default 8.5)\n"
    "  -l, --length INCHES   paper length (default 11); a page holding dots further down\n"
    "                        grows to hold them\n"
    "  -s, --shrink N        make each N x N block of dots one grey pixel (default 1)\n"
    "  -c, --crop            keep only the box around the printed dots\n"
    "      --count           write no images, only the dots set of each page, one a line\n"
    "  -h, --help            show this help\n"
    "\n"
    "Commands not understood (and text, which is not rendered) are named with their\n"
    "byte offset on standard error. Exit code 0, or 1 for a malformed or truncated\n"
    "stream or a file that cannot be read or written, 2 for bad options.\n";

struct Args {
  std::string input = "-";
  std::string output = "page";
  prnview::PaperSize paper;
  prnview::ImageOptions image;
  bool count_only = false;
};

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "prnview: %s\nTry 'prnview --help'.\n", message.c_str());
  std::exit(2);
}

int inches_to_dots(const std::string& option, const char* text) {
  char* end = nullptr;
  double inches = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(inches >= 0.1 && inches <= 100))
    usage_error(option + " takes inches from 0.1 to 100, not '" + text + "'");
  return static_cast<int>(inches * prnview::kDotsPerInch + 0.5);
}

Args parse_args(int argc, char** argv) {
  Args args;
  bool have_input = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) usage_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "-o" || a == "--output") {
      args.output = value();
    } else if (a == "-w" || a == "--width") {
      args.paper.width = inches_to_dots(a, value());
    } else if (a == "-l" || a == "--length") {
      args.paper.length = inches_to_dots(a, value());
    } else if (a == "-s" || a == "--shrink") {
      const char* v = value();
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (end == v || *end != '\0' || n < 1 || n > 64) usage_error(a + " takes 1 to 64");
      args.image.shrink = static_cast<int>(n);
    } else if (a == "-c" || a == "--crop") {
      args.image.crop = true;
    } else if (a == "--count") {
      args.count_only = true;
    } else if (a.size() > 1 && a[0] == '-') {
      usage_error("unknown option " + a);
    } else if (have_input) {
      usage_error("only one input file");
    } else {
      args.input = a;
      have_input = true;
    }
  }
  return args;
}

bool read_input(const std::string& name, std::vector<uint8_t>& bytes) {
  if (name == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string page_path(const std::string& pattern, int number) {
  std::error_code ec;
  if (pattern.ends_with('/')) std::filesystem::create_directories(pattern, ec);
  if (pattern.ends_with('/') || std::filesystem::is_directory(pattern, ec))
    return (std::filesystem::path(pattern) / ("page-" + std::to_string(number) + ".png")).string();
  if (std::size_t at = pattern.find("%d"); at != std::string::npos)
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2) + ".png";
  return pattern + "-" + std::to_string(number) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  Args args = parse_args(argc, argv);
  std::vector<uint8_t> bytes;
  if (!read_input(args.input, bytes)) {
    std::fprintf(stderr, "prnview: cannot read %s: %s\n", args.input.c_str(), std::strerror(errno));
    return 1;
  }
  bool write_failed = false;
  prnview::RenderResult result = prnview::render_stream(bytes, args.paper, [&](const prnview::Page& page) {
    if (args.count_only) {
      std::printf("%llu\n", static_cast<unsigned long long>(page.dots_set()));
      return;
    }
    std::string path = page_path(args.output, page.number), error;
    if (!prnview::write_page_png(page, args.image, path, error)) {
      std::fprintf(stderr, "prnview: cannot write %s: %s\n", path.c_str(), error.c_str());
      write_failed = true;
      return;
    }
    int w = 0, h = 0;
    prnview::image_size(page, args.image, w, h);
    std::printf("%s: %d x %d dots, %llu dots set", path.c_str(), page.width, page.height,
                static_cast<unsigned long long>(page.dots_set()));
    if (w != page.width || h != page.height) std::printf(" (image %d x %d)", w, h);
    std::printf("\n");
  });
  for (const std::string& note : result.skipped) std::fprintf(stderr, "prnview: %s\n", note.c_str());
  if (result.skipped_count > result.skipped.size())
    std::fprintf(stderr, "prnview: ... and %llu more not understood\n",
                 static_cast<unsigned long long>(result.skipped_count - result.skipped.size()));
  if (result.error) {
    std::fprintf(stderr, "prnview: %s: %s\n", args.input == "-" ? "standard input" : args.input.c_str(),
                 result.error->c_str());
    return 1;
  }
  return write_failed ? 1 : 0;
}
