// fontconv: turns PC console fonts into a code page 437 character set as
// C++ source, at build time.
//
//   fontconv OUTPUT.cpp FUNCTION FONT[:CODEPAGE]...
//
// Each FONT is a PSF file, gzip-compressed or not. A font with a Unicode
// table is placed by it; a font without one needs the code page it is
// ordered in (cp437, cp850 or cp865). Every code page 437 byte takes its
// glyph from the first font that shows its character.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/fontconv/psf.h"

namespace {

using namespace dospc::fontconv;

// The whole file, uncompressed if it was gzip-compressed; nullopt when it
// cannot be read.
std::optional<std::string> read_font_file(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string data;
  char buf[65536];
  int n;
  while ((n = gzread(file, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(n));
  bool ok = n == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return data;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loads one FONT[:CODEPAGE] argument; prints why not on failure.
std::optional<PsfFont> load_font(const std::string& arg) {
  std::string path = arg;
  std::optional<CodePage> cp;
  if (std::size_t colon = arg.rfind(':'); colon != std::string::npos) {
    path = arg.substr(0, colon);
    cp = code_page_named(arg.substr(colon + 1));
    if (!cp) {
      std::fprintf(stderr, "fontconv: %s: unknown code page (cp437, cp850 or cp865)\n", arg.c_str());
      return std::nullopt;
    }
  }
  std::optional<std::string> data = read_font_file(path);
  if (!data) {
    std::fprintf(stderr, "fontconv: %s: cannot read the font (is console-data installed?)\n",
                 path.c_str());
    return std::nullopt;
  }
  std::string error;
  std::optional<PsfFont> font = parse_psf(*data, error);
  if (!font) {
    std::fprintf(stderr, "fontconv: %s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  if (cp) order_by_code_page(*font, *cp);
  if (!font->has_table && !cp) {
    std::fprintf(stderr, "fontconv: %s has no Unicode table; name its code page (FONT:cp865)\n",
                 path.c_str());
    return std::nullopt;
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fontconv OUTPUT.cpp FUNCTION FONT[:CODEPAGE]...\n");
    return 2;
  }
  std::vector<PsfFont> fonts;
  std::string origin = "the console fonts ";
  for (int i = 3; i < argc; ++i) {
    std::optional<PsfFont> font = load_font(argv[i]);
    if (!font) return 1;
    fonts.push_back(std::move(*font));
    origin += (i > 3 ? ", " : "") + base_name(argv[i]);
  }
  std::string error;
  std::optional<std::vector<uint8_t>> set = cp437_character_set(fonts, error);
  if (!set) {
    std::fprintf(stderr, "fontconv: %s\n", error.c_str());
    return 1;
  }
  // Written beside and renamed over the output, so that a failed or broken
  // off write never leaves a half file that the build takes as made.
  const std::string tmp = std::string(argv[1]) + ".tmp";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out << character_set_source(*set, fonts.front().height, argv[2], origin);
  out.close();
  if (!out || std::rename(tmp.c_str(), argv[1]) != 0) {
    std::fprintf(stderr, "fontconv: %s: cannot write\n", argv[1]);
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}
