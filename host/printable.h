// Outside text (script lines, paths, setting values) inside a message on
// standard error. Such text may hold escape sequences or other control bytes
// that a terminal would carry out; in a message they are spelled out instead.
#pragma once

#include <string>
#include <string_view>

namespace dospc {

// The bytes as they can be shown safely: well-formed UTF-8 characters stay,
// control characters (00h-1Fh, 7Fh, U+0080-U+009F) and bytes that are not
// well-formed UTF-8 become \xNN, and a backslash becomes \\ so that the
// spelling is unambiguous.
std::string printable(std::string_view bytes);

}  // namespace dospc
