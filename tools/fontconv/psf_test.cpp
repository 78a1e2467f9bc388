#include "tools/fontconv/psf.h"

#include <gtest/gtest.h>

#include "host/cp437.h"

namespace dospc::fontconv {
namespace {

void put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v));
  put16(s, static_cast<uint16_t>(v >> 16));
}

// A PSF1 font of 256 glyphs, 2 rows each: glyph g is {g, 0x80}. Its table
// gives glyph 'A' the characters A and U+0391 (Greek Alpha), plus a
// sequence that must not count; every other glyph shows nothing.
std::string psf1_font() {
  std::string s = {0x36, 0x04, 0x06, 0x02};  // table with sequences, 2 rows
  for (int g = 0; g < 256; ++g) {
    s += static_cast<char>(g);
    s += static_cast<char>(0x80);
  }
  for (int g = 0; g < 256; ++g) {
    if (g == 'A') {
      put16(s, 'A');
      put16(s, 0x0391);
      put16(s, 0xFFFE);
      put16(s, 'B');  // a sequence: B with a combining mark
      put16(s, 0x0301);
    }
    put16(s, 0xFFFF);
  }
  return s;
}

// A PSF2 font of `count` glyphs of `height` rows, 8 wide, glyph g filled
// with g; with a UTF-8 table mapping glyph 1 to "ß" (U+00DF) when table.
std::string psf2_font(int count, int height, bool table, uint32_t width = 8) {
  std::string s = "\x72\xB5\x4A\x86";
  put32(s, 0);
  put32(s, 32);
  put32(s, table ? 1 : 0);
  put32(s, static_cast<uint32_t>(count));
  put32(s, static_cast<uint32_t>(height) * ((width + 7) / 8));
  put32(s, static_cast<uint32_t>(height));
  put32(s, width);
  for (int g = 0; g < count; ++g) s.append(static_cast<std::size_t>(height) * ((width + 7) / 8), static_cast<char>(g));
  if (table)
    for (int g = 0; g < count; ++g) s += g == 1 ? std::string("\xC3\x9F\xFF") : std::string("\xFF");
  return s;
}

TEST(Psf, ReadsBothVersionsWithTheirTables) {
  std::string error;
  std::optional<PsfFont> one = parse_psf(psf1_font(), error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(8, one->width);
  EXPECT_EQ(2, one->height);
  ASSERT_EQ(256u, one->glyphs.size());
  EXPECT_EQ((std::vector<uint8_t>{'A', 0x80}), one->glyphs['A']);
  EXPECT_TRUE(one->has_table);
  EXPECT_EQ((std::vector<char32_t>{'A', 0x0391}), one->chars['A']);
  EXPECT_TRUE(one->chars['B'].empty());

  std::optional<PsfFont> two = parse_psf(psf2_font(3, 14, true), error);
  ASSERT_TRUE(two) << error;
  EXPECT_EQ(14, two->height);
  ASSERT_EQ(3u, two->glyphs.size());
  EXPECT_EQ(std::vector<uint8_t>(14, 2), two->glyphs[2]);
  EXPECT_EQ((std::vector<char32_t>{0x00DF}), two->chars[1]);
}

TEST(Psf, DamagedFontsAreRefused) {
  struct Case {
    std::string data;
    const char* error;
  };
  std::string psf1 = psf1_font();
  std::string psf2 = psf2_font(3, 14, true);
  const Case cases[] = {
      {"hello", "not a PSF font"},
      {psf1.substr(0, 300), "the PSF1 font is cut short"},
      {psf1.substr(0, psf1.size() - 1), "the PSF1 font is cut short"},  // the table's last end
      {psf2.substr(0, 40), "the PSF2 font is cut short"},
      {psf2.substr(0, 20), "the PSF2 header is damaged"},
      {psf2_font(3, 16, false, 9), "the font is 9 pixels wide; 8 are needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(parse_psf(c.data, error));
    EXPECT_EQ(c.error, error);
  }
}

TEST(Psf, CodePagesDifferFromCp437WhereTheyShould) {
  EXPECT_EQ(char32_t(0x00A2), code_page_char(CodePage::cp437, 0x9B));  // ¢
  EXPECT_EQ(char32_t(0x00F8), code_page_char(CodePage::cp865, 0x9B));  // ø
  EXPECT_EQ(char32_t(0x00A4), code_page_char(CodePage::cp865, 0xAF));  // ¤
  EXPECT_EQ(char32_t(0x00A2), code_page_char(CodePage::cp850, 0xBD));  // ¢
  EXPECT_EQ(char32_t(0x00AB), code_page_char(CodePage::cp850, 0xAE));  // « as in 437
  for (int b = 0; b < 0x80; ++b) EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(b)), code_page_char(CodePage::cp850, static_cast<uint8_t>(b)));
  EXPECT_EQ(std::optional<CodePage>(CodePage::cp865), code_page_named("cp865"));
  EXPECT_FALSE(code_page_named("cp866"));
}

TEST(Psf, CharacterSetTakesEachByteFromTheFirstFontShowingIt) {
  std::string error;
  // Font a: code page 865 order, 2 rows, glyph g filled with g.
  PsfFont a = *parse_psf(psf2_font(256, 2, false), error);
  order_by_code_page(a, CodePage::cp865);
  // Font b: a table font whose glyph 1 shows ß; code page 865 has no ¢
  // (byte 9Bh of 437), so the set needs a third font for it.
  PsfFont b = *parse_psf(psf2_font(2, 2, true), error);
  PsfFont c = *parse_psf(psf2_font(256, 2, false), error);
  order_by_code_page(c, CodePage::cp850);

  EXPECT_FALSE(cp437_character_set({a, b}, error));
  EXPECT_EQ("no font shows code page 437 byte 9Bh", error);

  std::optional<std::vector<uint8_t>> set = cp437_character_set({a, b, c}, error);
  ASSERT_TRUE(set) << error;
  ASSERT_EQ(512u, set->size());
  auto glyph_of = [&](int byte) { return (*set)[static_cast<std::size_t>(byte) * 2]; };
  EXPECT_EQ('A', glyph_of('A'));
  EXPECT_EQ(0xE1, glyph_of(0xE1));  // ß: the first font has it in place
  EXPECT_EQ(0xBD, glyph_of(0x9B));  // ¢ from code page 850's position
  EXPECT_EQ(0xBE, glyph_of(0x9D));  // ¥ likewise
  EXPECT_EQ(' ', glyph_of(0));      // byte 0 shows as a blank

  PsfFont tall = *parse_psf(psf2_font(256, 4, false), error);
  order_by_code_page(tall, CodePage::cp437);
  EXPECT_FALSE(cp437_character_set({a, tall}, error));
  EXPECT_EQ("the fonts differ in height (2 and 4)", error);
}

TEST(Psf, SourceDefinesTheFunction) {
  std::string src = character_set_source(std::vector<uint8_t>(512, 0xAB), 2, "set_8x2", "test fonts");
  EXPECT_NE(std::string::npos, src.find("const uint8_t* set_8x2() {"));
  EXPECT_NE(std::string::npos, src.find("from test fonts."));
  std::size_t bytes = 0;
  for (std::size_t at = src.find("0xAB,"); at != std::string::npos; at = src.find("0xAB,", at + 1)) ++bytes;
  EXPECT_EQ(512u, bytes);
}

}  // namespace
}  // namespace dospc::fontconv
