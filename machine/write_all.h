// Writing a whole buffer to a file descriptor, as every writer of the
// project needs it: on after a signal and after a partial write.
#pragma once

#include <cstddef>
#include <string_view>

namespace dospc {

// Writes data to fd, again after EINTR and after a partial write. Returns
// the bytes written: all of data, or fewer when a write failed, with errno
// telling why (ENOSPC where fd took nothing without an error).
std::size_t write_all(int fd, std::string_view data);

}  // namespace dospc
