// The BIOS keyboard buffer and the Ctrl-Break line. A BIOS key is a 16-bit
// word: the scan code in the high byte, the character in the low byte; keys
// without a character (function and cursor keys) have character 0.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace dospc {

constexpr uint16_t bios_key(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// Scan codes of the keys without a character that hosts and scripts produce.
namespace scan {
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C;
constexpr uint8_t kF1 = 0x3B;  // F1..F10 are 0x3B..0x44
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
}  // namespace scan

class Keyboard {
 public:
  // A handler of interrupt 1Bh, which the BIOS calls on Ctrl-Break. It gets
  // the keyboard whose break it handles.
  using BreakHandler = void (*)(Keyboard&);

  // Puts a key at the end of the buffer (type-ahead is unlimited here).
  void push(uint16_t key) { buffer_.push_back(key); }
  bool empty() const { return buffer_.empty(); }
  std::size_t size() const { return buffer_.size(); }
  // Takes the oldest key, or nullopt if none waits.
  std::optional<uint16_t> pop();
  void clear() { buffer_.clear(); }

  // Ctrl-Break: the BIOS puts the key 0000h into the buffer and calls the
  // handler that the interrupt 1Bh vector points to.
  void press_ctrl_break();

  // The interrupt 1Bh vector. It starts at the console platform's handler,
  // raise_break_line. A program may point it to its own handler, keep the
  // old one and call it, as the handlers of a chain do.
  BreakHandler break_vector() const { return break_vector_; }
  void set_break_vector(BreakHandler handler) { break_vector_ = handler; }

  // The console platform's handler: raises the break line, which the
  // console looks at when its break check is on.
  static void raise_break_line(Keyboard& kb) { kb.break_pending_ = true; }
  bool break_pending() const { return break_pending_; }
  void clear_break() { break_pending_ = false; }

 private:
  std::deque<uint16_t> buffer_;
  bool break_pending_ = false;
  BreakHandler break_vector_ = raise_break_line;
};

}  // namespace dospc
