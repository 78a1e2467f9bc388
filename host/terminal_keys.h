// The terminal's input bytes turned into what a PC keyboard gives: BIOS
// keys and the Ctrl-Break interrupt. Understands UTF-8 text and the key
// sequences of xterm, tmux, the Linux console and VT terminals; sequences
// may arrive split across reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dospc {

struct TerminalKey {
  enum class Kind { key, ctrl_break };
  Kind kind = Kind::key;
  uint16_t key = 0;  // the BIOS key (scan code high, character low) for Kind::key

  static TerminalKey bios(uint16_t k) { return {Kind::key, k}; }
  static TerminalKey brk() { return {Kind::ctrl_break, 0}; }
  bool operator==(const TerminalKey&) const = default;
};

class TerminalKeyDecoder {
 public:
  // Decodes bytes and appends the keys they complete to out. The start of a
  // sequence that may go on (ESC, ESC [, part of a UTF-8 character) is kept
  // for the next call.
  void feed(std::string_view bytes, std::vector<TerminalKey>& out);
  // No further byte came in time: a kept ESC is the Esc key, and the bytes
  // kept after it count as typed; a partial UTF-8 character is dropped.
  void flush(std::vector<TerminalKey>& out);
  // Whether bytes are kept waiting for more.
  bool pending() const { return !held_.empty(); }

 private:
  // Decodes from the front of held_; returns the bytes used, or 0 when the
  // front is an unfinished sequence.
  std::size_t decode_one(std::vector<TerminalKey>& out);
  std::size_t decode_escape(std::vector<TerminalKey>& out);
  std::size_t skip_string() const;

  std::string held_;
  bool after_cr_ = false;  // a LF right after a CR is the same line end
};

}  // namespace dospc
