/*
 * Repeats write until the whole buffer is out or a write fails.
 */
#include "machine/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace dospc {

std::size_t write_all(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero return makes no progress, so the loop stops here; setting ENOSPC gives the caller a
    // reason.
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace dospc
