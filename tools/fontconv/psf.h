// PC console fonts (PSF versions 1 and 2, as the Linux console loads them)
// turned into a character set in code page 437 order: the build's source of
// the adapters' text-mode fonts.
//
// A console font may hold its glyphs in any order; its Unicode table says
// which characters each glyph shows. Fonts without a table are in the order
// of a DOS code page, which the caller names. The character set takes, for
// each code page 437 byte, the glyph of the first font that shows its
// character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dospc::fontconv {

struct PsfFont {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // height bytes each, bit 7 the leftmost pixel
  std::vector<std::vector<char32_t>> chars;  // by glyph: the characters it shows
  bool has_table = false;                    // chars came from the font's Unicode table
};

// Reads an uncompressed PSF font. Only 8 pixel wide fonts are taken.
// Returns nullopt and sets error when data is no such font or is cut short.
std::optional<PsfFont> parse_psf(std::string_view data, std::string& error);

// The DOS code pages a table-less font may be ordered in.
enum class CodePage { cp437, cp850, cp865 };
// "cp437", "cp850" or "cp865"; nullopt for any other name.
std::optional<CodePage> code_page_named(std::string_view name);
// The character that byte b stands for in code page cp.
char32_t code_page_char(CodePage cp, uint8_t b);
// Gives each glyph of a font the character of its position in cp (its
// own table, if it has one, is replaced); position 0 (NUL) gets none.
void order_by_code_page(PsfFont& font, CodePage cp);

// The 256 glyphs of code page 437, height bytes each, from the first of
// fonts that shows each byte's character. Returns nullopt and sets error
// naming the first byte no font shows, or when the fonts' heights differ.
std::optional<std::vector<uint8_t>> cp437_character_set(const std::vector<PsfFont>& fonts,
                                                        std::string& error);

// C++ source that defines `const uint8_t* function()` in namespace dospc,
// returning the character set's bytes; origin is said in its header comment.
std::string character_set_source(const std::vector<uint8_t>& set, int height,
                                 const std::string& function, const std::string& origin);

}  // namespace dospc::fontconv
