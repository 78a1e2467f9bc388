// Code page 437 at the edge of the machine: hosts show its bytes as Unicode
// characters and turn typed Unicode back into its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dospc {

// The character a screen cell shows for byte b (control bytes show their
// glyphs, 0 shows as a blank).
char32_t cp437_to_unicode(uint8_t b);
// The byte for a Unicode character, or nullopt if code page 437 has none.
// Characters below 80h map to themselves.
std::optional<uint8_t> unicode_to_cp437(char32_t c);
// Appends c as UTF-8.
void append_utf8(std::string& out, char32_t c);
// Decodes one UTF-8 character from the front of text. Returns the character
// and its length in bytes; a byte that does not start a well-formed sequence
// (also an overlong form, a surrogate or a value above U+10FFFF) gives U+FFFD
// and length 1, and a good but incomplete sequence at the end gives length 0
// (wait for more bytes).
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text);

}  // namespace dospc
