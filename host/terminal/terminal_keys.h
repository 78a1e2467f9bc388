// The terminal's input bytes turned into what a PC keyboard and mouse give:
// BIOS keys, the Ctrl-Break interrupt and the mouse's reports. Understands
// UTF-8 text, the key sequences of xterm, tmux, the Linux console and VT
// terminals, and xterm's mouse reports (SGR form, mode 1006, and the older
// X10 form); sequences may arrive split across reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dospc {

// One mouse report of the terminal. Positions count from 1 at the top left,
// in character cells, or in pixels where the terminal reports pixels (mode
// 1016).
struct MouseReport {
  enum class Action { press, release, move };
  // The button that went down or up, or that is held while moving; none
  // for a move without a button and for a release that does not say which
  // (X10 form); other for the wheel and further buttons.
  enum class Button { left, middle, right, none, other };
  Action action = Action::move;
  Button button = Button::none;
  int x = 1, y = 1;
  bool operator==(const MouseReport&) const = default;
};

struct TerminalKey {
  // key: a BIOS key; ctrl_break: the Ctrl-Break interrupt; mouse: a mouse
  // report; pixel_mouse: the terminal confirmed that its mouse reports give
  // pixels from now on (its answer to a request for the state of mode 1016).
  enum class Kind { key, ctrl_break, mouse, pixel_mouse };
  Kind kind = Kind::key;
  uint16_t key = 0;  // the BIOS key (scan code high, character low) for Kind::key
  MouseReport mouse;  // for Kind::mouse

  static TerminalKey bios(uint16_t k) { return {Kind::key, k, {}}; }
  static TerminalKey brk() { return {Kind::ctrl_break, 0, {}}; }
  static TerminalKey mouse_report(MouseReport r) { return {Kind::mouse, 0, r}; }
  static TerminalKey pixel_mouse_on() { return {Kind::pixel_mouse, 0, {}}; }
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
  // The CSI sequence ESC [ ... final at the front of held_, final at index
  // end: a key, a mouse report in SGR form, or a mode report.
  void decode_csi(std::size_t end, std::vector<TerminalKey>& out) const;

  std::string held_;
  bool after_cr_ = false;  // a LF right after a CR is the same line end
};

}  // namespace dospc
