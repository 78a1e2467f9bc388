/*
 * Converts a DOS name byte by byte: backslash becomes slash, ASCII stays, and bytes from 80h on
 * become UTF-8.
 */
#include "foundation/dos_file.h"

#include "host/cp437.h"

namespace dospc {

std::string host_file_name(std::string_view dos_name) {
  std::string name;
  for (char c : dos_name) {
    uint8_t b = static_cast<uint8_t>(c);
    if (c == '\\') name += '/';
    else if (b < 0x80) name += c;
    else append_utf8(name, cp437_to_unicode(b));
  }
  return name;
}

}  // namespace dospc
