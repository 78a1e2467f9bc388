/*
 * Walks the bytes one UTF-8 character at a time, copying printable characters, doubling each
 * backslash and spelling control characters and malformed or cut-off sequences as lowercase \xNN.
 */
#include "host/printable.h"

#include "host/cp437.h"

namespace dospc {
namespace {

void append_hex(std::string& out, unsigned char b) {
  const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

}  // namespace

std::string printable(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    auto [c, len] = decode_utf8(bytes);
    bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
    // Every byte of such a sequence is spelled on its own, so U+009B, for example, becomes
    // \xc2\x9b.
    if (len == 0 || c == 0xFFFD || control) {
      len = len == 0 ? bytes.size() : len;  // a sequence cut off at the end
      for (std::size_t i = 0; i < len; ++i) append_hex(out, static_cast<unsigned char>(bytes[i]));
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out.append(bytes.substr(0, len));
    }
    bytes.remove_prefix(len);
  }
  return out;
}

}  // namespace dospc
