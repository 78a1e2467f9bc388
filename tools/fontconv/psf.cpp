#include "tools/fontconv/psf.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/cp437.h"

namespace dospc::fontconv {
namespace {

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf1Mode512 = 0x01, kPsf1HasTable = 0x02, kPsf1HasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF, kPsf1StartSequence = 0xFFFE;
constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF, kPsf2StartSequence = 0xFE;
constexpr int kPsf2HeaderSize = 32;

// Reads little-endian numbers from a byte string, noting a read past its end.
class Reader {
 public:
  explicit Reader(std::string_view data, std::size_t pos = 0) : data_(data), pos_(pos) {}
  uint8_t byte() {
    if (pos_ >= data_.size()) {
      short_ = true;
      return 0;
    }
    return static_cast<uint8_t>(data_[pos_++]);
  }
  // One read a statement: the operands of | are evaluated in no set order.
  uint16_t u16() {
    uint16_t low = byte();
    uint16_t high = byte();
    return static_cast<uint16_t>(low | high << 8);
  }
  uint32_t u32() {
    uint32_t low = u16();
    uint32_t high = u16();
    return low | high << 16;
  }
  std::string_view take(std::size_t n) {
    if (data_.size() - std::min(pos_, data_.size()) < n) {
      short_ = true;
      pos_ = data_.size();
      return {};
    }
    std::string_view s = data_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  bool at_end() const { return pos_ >= data_.size(); }
  bool cut_short() const { return short_; }

 private:
  std::string_view data_;
  std::size_t pos_;
  bool short_ = false;
};

void read_glyphs(Reader& in, PsfFont& font, uint32_t count, uint32_t bytes_each) {
  font.glyphs.resize(count);
  for (auto& glyph : font.glyphs) {
    std::string_view bits = in.take(bytes_each);
    glyph.assign(bits.begin(), bits.end());
  }
}

// PSF1 table: per glyph, 16-bit characters up to a separator; a sequence
// (a character with combining marks) starts with 0xFFFE and is skipped.
void read_psf1_table(Reader& in, PsfFont& font) {
  font.chars.resize(font.glyphs.size());
  for (auto& chars : font.chars) {
    bool in_sequence = false;
    for (uint16_t c = in.u16(); c != kPsf1Separator && !in.cut_short(); c = in.u16()) {
      if (c == kPsf1StartSequence) in_sequence = true;
      else if (!in_sequence) chars.push_back(c);
    }
  }
}

// PSF2 table: the same in UTF-8, with one-byte markers.
void read_psf2_table(Reader& in, PsfFont& font) {
  font.chars.resize(font.glyphs.size());
  for (auto& chars : font.chars) {
    bool in_sequence = false;
    std::string utf8;
    for (uint8_t b = in.byte(); b != kPsf2Separator && !in.cut_short(); b = in.byte()) {
      if (b == kPsf2StartSequence) {
        in_sequence = true;
        continue;
      }
      if (!in_sequence) utf8 += static_cast<char>(b);
    }
    for (std::string_view rest = utf8; !rest.empty();) {
      auto [c, len] = decode_utf8(rest);
      if (len == 0) break;
      chars.push_back(c);
      rest.remove_prefix(len);
    }
  }
}

std::optional<PsfFont> parse_psf1(std::string_view data, std::string& error) {
  Reader in(data, 2);
  uint8_t mode = in.byte();
  PsfFont font;
  font.width = 8;
  font.height = in.byte();
  read_glyphs(in, font, (mode & kPsf1Mode512) ? 512 : 256, static_cast<uint32_t>(font.height));
  font.has_table = (mode & (kPsf1HasTable | kPsf1HasSequences)) != 0;
  if (font.has_table) read_psf1_table(in, font);
  if (in.cut_short() || font.height == 0) {
    error = "the PSF1 font is cut short";
    return std::nullopt;
  }
  return font;
}

std::optional<PsfFont> parse_psf2(std::string_view data, std::string& error) {
  Reader header(data, 4);
  header.u32();  // version
  uint32_t header_size = header.u32(), flags = header.u32(), count = header.u32();
  uint32_t bytes_each = header.u32(), height = header.u32(), width = header.u32();
  if (header.cut_short() || header_size < kPsf2HeaderSize || count == 0 || count > 65536 ||
      height == 0 || height > 64 || bytes_each != height * ((width + 7) / 8)) {
    error = "the PSF2 header is damaged";
    return std::nullopt;
  }
  if (width != 8) {
    error = "the font is " + std::to_string(width) + " pixels wide; 8 are needed";
    return std::nullopt;
  }
  PsfFont font;
  font.width = 8;
  font.height = static_cast<int>(height);
  Reader in(data, header_size);
  read_glyphs(in, font, count, bytes_each);
  font.has_table = (flags & kPsf2HasTable) != 0;
  if (font.has_table) read_psf2_table(in, font);
  if (in.cut_short()) {
    error = "the PSF2 font is cut short";
    return std::nullopt;
  }
  return font;
}

bool starts_with(std::string_view data, const uint8_t* magic, std::size_t n) {
  return data.size() >= n && std::equal(magic, magic + n, reinterpret_cast<const uint8_t*>(data.data()));
}

// Where code pages 850 and 865 differ from code page 437 (all in 80h-FFh).
struct Difference {
  uint8_t byte;
  char16_t c;
};
constexpr Difference kCp865[] = {{0x9B, 0x00F8}, {0x9D, 0x00D8}, {0xAF, 0x00A4}};
constexpr Difference kCp850[] = {
    {0x9B, 0x00F8}, {0x9D, 0x00D8}, {0x9E, 0x00D7}, {0xA9, 0x00AE}, {0xB5, 0x00C1}, {0xB6, 0x00C2},
    {0xB7, 0x00C0}, {0xB8, 0x00A9}, {0xBD, 0x00A2}, {0xBE, 0x00A5}, {0xC6, 0x00E3}, {0xC7, 0x00C3},
    {0xCF, 0x00A4}, {0xD0, 0x00F0}, {0xD1, 0x00D0}, {0xD2, 0x00CA}, {0xD3, 0x00CB}, {0xD4, 0x00C8},
    {0xD5, 0x0131}, {0xD6, 0x00CD}, {0xD7, 0x00CE}, {0xD8, 0x00CF}, {0xDD, 0x00A6}, {0xDE, 0x00CC},
    {0xE0, 0x00D3}, {0xE2, 0x00D4}, {0xE3, 0x00D2}, {0xE4, 0x00F5}, {0xE5, 0x00D5}, {0xE7, 0x00FE},
    {0xE8, 0x00DE}, {0xE9, 0x00DA}, {0xEA, 0x00DB}, {0xEB, 0x00D9}, {0xEC, 0x00FD}, {0xED, 0x00DD},
    {0xEE, 0x00AF}, {0xEF, 0x00B4}, {0xF0, 0x00AD}, {0xF2, 0x2017}, {0xF3, 0x00BE}, {0xF4, 0x00B6},
    {0xF5, 0x00A7}, {0xF7, 0x00B8}, {0xF9, 0x00A8}, {0xFB, 0x00B9}, {0xFC, 0x00B3}};

template <std::size_t N>
std::optional<char32_t> look_up(const Difference (&table)[N], uint8_t b) {
  for (const Difference& d : table)
    if (d.byte == b) return d.c;
  return std::nullopt;
}

// The glyph of the first font that shows c, or nullptr.
const std::vector<uint8_t>* glyph_showing(const std::vector<PsfFont>& fonts, char32_t c) {
  for (const PsfFont& font : fonts)
    for (std::size_t g = 0; g < font.chars.size() && g < font.glyphs.size(); ++g)
      if (std::find(font.chars[g].begin(), font.chars[g].end(), c) != font.chars[g].end())
        return &font.glyphs[g];
  return nullptr;
}

}  // namespace

std::optional<PsfFont> parse_psf(std::string_view data, std::string& error) {
  if (starts_with(data, kPsf1Magic, sizeof kPsf1Magic)) return parse_psf1(data, error);
  if (starts_with(data, kPsf2Magic, sizeof kPsf2Magic)) return parse_psf2(data, error);
  error = "not a PSF font";
  return std::nullopt;
}

std::optional<CodePage> code_page_named(std::string_view name) {
  if (name == "cp437") return CodePage::cp437;
  if (name == "cp850") return CodePage::cp850;
  if (name == "cp865") return CodePage::cp865;
  return std::nullopt;
}

char32_t code_page_char(CodePage cp, uint8_t b) {
  std::optional<char32_t> differs;
  if (cp == CodePage::cp850) differs = look_up(kCp850, b);
  if (cp == CodePage::cp865) differs = look_up(kCp865, b);
  return differs.value_or(cp437_to_unicode(b));
}

void order_by_code_page(PsfFont& font, CodePage cp) {
  font.chars.assign(font.glyphs.size(), {});
  // Position 0 (NUL) has no character of its own; the set shows it as a blank.
  for (std::size_t g = 1; g < font.glyphs.size() && g < 256; ++g)
    font.chars[g] = {code_page_char(cp, static_cast<uint8_t>(g))};
}

std::optional<std::vector<uint8_t>> cp437_character_set(const std::vector<PsfFont>& fonts,
                                                        std::string& error) {
  if (fonts.empty()) {
    error = "no font given";
    return std::nullopt;
  }
  const int height = fonts.front().height;
  for (const PsfFont& font : fonts)
    if (font.height != height) {
      error = "the fonts differ in height (" + std::to_string(height) + " and " +
              std::to_string(font.height) + ")";
      return std::nullopt;
    }
  std::vector<uint8_t> set;
  set.reserve(256 * static_cast<std::size_t>(height));
  for (int b = 0; b < 256; ++b) {
    // Byte 0 shows as a blank, as byte 20h does.
    const std::vector<uint8_t>* glyph = glyph_showing(fonts, cp437_to_unicode(static_cast<uint8_t>(b)));
    if (!glyph) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", b);
      error = std::string("no font shows code page 437 byte ") + hex + "h";
      return std::nullopt;
    }
    set.insert(set.end(), glyph->begin(), glyph->end());
  }
  return set;
}

std::string character_set_source(const std::vector<uint8_t>& set, int height,
                                 const std::string& function, const std::string& origin) {
  std::string out = "// Generated at build time by tools/fontconv from " + origin +
                    ".\n// Do not edit. 256 glyphs of " + std::to_string(height) +
                    " rows in code page 437 order, bit 7 the leftmost pixel.\n"
                    "#include <cstdint>\n\nnamespace dospc {\n\nconst uint8_t* " +
                    function + "() {\n  static const uint8_t rows[] = {";
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (i % static_cast<std::size_t>(height) == 0) out += "\n     ";
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X,", set[i]);
    out += hex;
  }
  out += "\n  };\n  return rows;\n}\n\n}  // namespace dospc\n";
  return out;
}

}  // namespace dospc::fontconv
