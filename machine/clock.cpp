/*
 * Reads either the stored virtual milliseconds or the steady-clock time since construction,
 * truncated to whole milliseconds.
 */
#include "machine/clock.h"

namespace dospc {

Clock::Clock(bool virtual_time) : virtual_(virtual_time), start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::now_ms() const {
  if (virtual_) return virtual_ms_;
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace dospc
