// The terminal's input as it arrives: bytes read from the terminal without
// blocking and decoded into keys and mouse reports (terminal_keys.h), with
// the Esc key told apart from the start of a key sequence by the pause that
// follows it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_keys.h"

namespace dospc {

class TerminalInput {
 public:
  // An ESC followed by nothing for this long is the Esc key, not the start
  // of a key sequence.
  static constexpr int kEscTimeoutMs = 30;

  explicit TerminalInput(int in_fd) : in_fd_(in_fd) {}

  // Decodes typed_before (bytes that came earlier by another way), then
  // all that the terminal has sent, appending the keys to keys; now_ms is
  // the time on a steady clock. Returns whether the terminal sent bytes.
  bool read(std::string_view typed_before, uint64_t now_ms, std::vector<TerminalKey>& keys);
  // Waits up to ms for input or a signal, less while a lone ESC waits to
  // become the Esc key.
  void wait(int ms, uint64_t now_ms) const;
  // The terminal has gone away (end of file or an error on reading).
  bool closed() const { return closed_; }

 private:
  int in_fd_;
  TerminalKeyDecoder decoder_;
  uint64_t last_byte_ms_ = 0;
  bool closed_ = false;
};

}  // namespace dospc
