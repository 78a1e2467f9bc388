// DOS file names on the host. A program names its files as DOS did: code
// page 437 bytes, with "\" between folders. The host's file names are UTF-8
// with "/", so a name typed as "Bär" is the file the user sees as "Bär".
#pragma once

#include <string>
#include <string_view>

namespace dospc {

// The host's name for a DOS file name: bytes from 80h on become their
// Unicode characters in UTF-8, "\" becomes "/", everything else stays.
std::string host_file_name(std::string_view dos_name);

}  // namespace dospc
