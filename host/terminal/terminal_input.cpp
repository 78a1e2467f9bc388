/*
 * Polls the terminal without blocking, feeds what it reads to the key decoder, and turns a held
 * ESC into the Esc key once the timeout passes; wait sleeps until input or that moment.
 */
#include "host/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dospc {

bool TerminalInput::read(std::string_view typed_before, uint64_t now_ms,
                         std::vector<TerminalKey>& keys) {
  if (!typed_before.empty()) {
    decoder_.feed(typed_before, keys);
    last_byte_ms_ = now_ms;
  }
  bool came = false;
  while (!closed_) {
    pollfd p{in_fd_, POLLIN, 0};
    // A zero timeout makes poll return at once, so the loop drains what has arrived and never
    // blocks.
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buf[1024];
    ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) {
      closed_ = true;
      break;
    }
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), keys);
    last_byte_ms_ = now_ms;
    came = true;
  }
  if (decoder_.pending() && now_ms - last_byte_ms_ >= kEscTimeoutMs) decoder_.flush(keys);
  return came;
}

void TerminalInput::wait(int ms, uint64_t now_ms) const {
  if (decoder_.pending())  // wake up when a lone ESC has become the Esc key
    ms = std::clamp(static_cast<int>(last_byte_ms_ + kEscTimeoutMs - now_ms), 0, ms);
  pollfd p{in_fd_, POLLIN, 0};
  ::poll(&p, closed_ ? 0 : 1, ms);
}

}  // namespace dospc
