/*
 * Keys leave oldest first; Ctrl-Break queues key 0000h before calling whatever handler the 1Bh
 * vector holds.
 */
#include "machine/keyboard.h"

namespace dospc {

std::optional<uint16_t> Keyboard::pop() {
  if (buffer_.empty()) return std::nullopt;
  uint16_t key = buffer_.front();
  buffer_.pop_front();
  return key;
}

void Keyboard::press_ctrl_break() {
  buffer_.push_back(0x0000);
  break_vector_(*this);
}

}  // namespace dospc
