#include "host/terminal/terminal_picture_text.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "machine/font8x8.h"

namespace dospc {
namespace {

constexpr int kGlyph = 8;  // a character's pixels across and down
constexpr uint8_t kGerman[] = {0x81, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1};  // ü ä Ä ö Ö Ü ß

bool letter_or_digit(uint8_t ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         std::find(std::begin(kGerman), std::end(kGerman), ch) != std::end(kGerman);
}

// A glyph's 64 pixels, row 0 in the highest byte, bit 7 of a row its left.
uint64_t glyph_bits(uint8_t ch) {
  const uint8_t* rows = font8x8_glyph(ch);
  uint64_t bits = 0;
  for (int r = 0; r < kGlyph; ++r) bits = bits << 8 | rows[r];
  return bits;
}

// The characters a word may hold, by their pixels. Column 7 stays empty in
// all of them (it spaces neighbours), which tells where a character ends.
const std::unordered_map<uint64_t, uint8_t>& glyphs() {
  static const std::unordered_map<uint64_t, uint8_t> table = [] {
    std::unordered_map<uint64_t, uint8_t> t;
    std::vector<uint8_t> chars(std::begin(kGerman), std::end(kGerman));
    for (int ch = 0x21; ch < 0x7F; ++ch) chars.push_back(static_cast<uint8_t>(ch));
    for (uint8_t ch : chars) {
      const uint64_t bits = glyph_bits(ch);
      if (bits != 0 && !(bits & 0x0101010101010101ULL)) t.emplace(bits, ch);
    }
    return t;
  }();
  return table;
}

class GlyphFinder {
 public:
  explicit GlyphFinder(const Video& v) : v_(v), same_(v.framebuffer.size()) {
    // How many pixels from each one on have its colour, up to a glyph's width:
    // a row of a glyph's square that is all background is seen at once.
    for (int y = 0; y < v.height; ++y)
      for (int x = v.width - 1; x >= 0; --x) {
        const std::size_t i = index(x, y);
        same_[i] = x + 1 < v.width && colour(i + 1) == colour(i)
                       ? static_cast<uint8_t>(std::min(same_[i + 1] + 1, kGlyph))
                       : 1;
      }
  }

  // The character whose glyph the square at (x, y) shows, if any.
  std::optional<GlyphText> at(int x, int y) const {
    const uint8_t background = colour(index(x + kGlyph - 1, y));
    int ink = -1;
    uint64_t bits = 0;
    for (int r = 0; r < kGlyph; ++r) {
      const std::size_t row = index(x, y + r);
      bits <<= 8;
      if (same_[row] >= kGlyph && colour(row) == background) continue;
      for (int c = 0; c < kGlyph; ++c) {
        const uint8_t p = colour(row + static_cast<std::size_t>(c));
        if (p == background) continue;
        if (ink >= 0 && p != ink) return std::nullopt;  // a third colour: no text
        ink = p;
        bits |= 0x80u >> c;
      }
      if (bits & 1) return std::nullopt;  // column 7 is never ink
    }
    auto found = glyphs().find(bits);
    if (found == glyphs().end()) return std::nullopt;
    return GlyphText{x, y, found->second, static_cast<uint8_t>(ink), background};
  }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * v_.width + x; }
  uint8_t colour(std::size_t i) const { return v_.framebuffer[i] & 0x0F; }

  const Video& v_;
  std::vector<uint8_t> same_;
};

using Word = std::vector<GlyphText>;

bool overlap(const Word& a, const Word& b) {
  return a.front().x < b.back().x + kGlyph && b.front().x < a.back().x + kGlyph &&
         a.front().y < b.front().y + kGlyph && b.front().y < a.front().y + kGlyph;
}

// The words among the characters found (in rows, each from left to right):
// characters side by side, 8 pixels apart. Where words overlap, the longer
// one is text.
std::vector<Word> words_of(const std::vector<GlyphText>& found) {
  std::vector<Word> words;
  for (const GlyphText& g : found) {
    bool joined = false;
    for (Word& w : words)
      if (w.back().y == g.y && w.back().x + kGlyph == g.x) {
        w.push_back(g);
        joined = true;
        break;
      }
    if (!joined) words.push_back({g});
  }
  std::stable_sort(words.begin(), words.end(),
                   [](const Word& a, const Word& b) { return a.size() > b.size(); });
  std::vector<Word> kept;
  for (Word& w : words) {
    const bool text = w.size() >= 2 && std::any_of(w.begin(), w.end(), [](const GlyphText& g) {
                        return letter_or_digit(g.ch);
                      });
    if (text &&
        std::none_of(kept.begin(), kept.end(), [&](const Word& k) { return overlap(k, w); }))
      kept.push_back(std::move(w));
  }
  return kept;
}

}  // namespace

std::vector<GlyphText> find_glyph_text(const Video& v) {
  if (v.width < kGlyph || v.height < kGlyph ||
      v.framebuffer.size() < static_cast<std::size_t>(v.width) * v.height)
    return {};
  const GlyphFinder finder(v);
  std::vector<GlyphText> found;
  for (int y = 0; y + kGlyph <= v.height; ++y)
    for (int x = 0; x + kGlyph <= v.width; ++x)
      if (auto g = finder.at(x, y)) found.push_back(*g);
  std::vector<Word> words = words_of(found);
  std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return std::pair(a.front().y, a.front().x) < std::pair(b.front().y, b.front().x);
  });
  std::vector<GlyphText> text;
  for (const Word& w : words) text.insert(text.end(), w.begin(), w.end());
  return text;
}

void erase_glyph_text(Video& v, const std::vector<GlyphText>& text) {
  for (const GlyphText& g : text) {
    const uint8_t* rows = font8x8_glyph(g.ch);
    for (int r = 0; r < kGlyph; ++r)
      for (int c = 0; c < kGlyph; ++c)
        if (rows[r] & (0x80 >> c))
          v.framebuffer[static_cast<std::size_t>(g.y + r) * v.width + g.x + c] = g.background;
  }
}

}  // namespace dospc
