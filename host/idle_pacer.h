// How long a host's idle() waits for input. A program that polls between
// pieces of work (its output or its mouse calls change the machine) gets
// its next poll after a millisecond; one that has only polled for a while
// is waiting for the user, and each wait may last longer, so that a program
// left alone keeps no processor busy. Input ends every wait at once.
#pragma once

#include <cstdint>
#include <tuple>

#include "machine/machine.h"

namespace dospc {

class IdlePacer {
 public:
  static constexpr int kShortMs = 1;
  static constexpr int kLongMs = 10;
  // How long nothing must have changed before waits grow long.
  static constexpr uint64_t kQuietMs = 250;

  // The wait for this idle(), at now_ms on the host's clock.
  int wait_ms(const Machine& m, uint64_t now_ms) {
    Seen seen{m.text.generation, m.video.generation, m.mouse_driver.generation(), m.speaker_hz};
    if (seen != seen_) {
      seen_ = seen;
      quiet_since_ms_ = now_ms;
    }
    return now_ms - quiet_since_ms_ >= kQuietMs ? kLongMs : kShortMs;
  }
  // Input came from the user: the next waits are short again.
  void input_came(uint64_t now_ms) { quiet_since_ms_ = now_ms; }

 private:
  using Seen = std::tuple<uint64_t, uint64_t, uint64_t, int>;
  Seen seen_{};
  uint64_t quiet_since_ms_ = 0;
};

}  // namespace dospc
