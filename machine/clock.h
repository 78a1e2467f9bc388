// The machine's clock in milliseconds since the program started. Virtual
// under the headless host (it moves only when told, so runs are repeatable),
// the real monotonic time otherwise.
#pragma once

#include <chrono>
#include <cstdint>

namespace dospc {

class Clock {
 public:
  explicit Clock(bool virtual_time = true);
  bool is_virtual() const { return virtual_; }
  uint64_t now_ms() const;
  // Moves virtual time forward; real time ignores it (it moves by itself).
  void advance(uint64_t ms) {
    if (virtual_) virtual_ms_ += ms;
  }

 private:
  bool virtual_;
  uint64_t virtual_ms_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace dospc
