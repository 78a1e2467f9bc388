#include "host/terminal/terminal_keys.h"

#include <algorithm>
#include <array>
#include <optional>

#include "host/cp437.h"
#include "host/keys.h"
#include "machine/keyboard.h"

namespace dospc {
namespace {

constexpr char kEsc = 0x1B;
// A CSI sequence longer than this is no key; it is dropped.
constexpr std::size_t kMaxSequence = 32;
// A terminal's answer in a control string (ESC _ ... ESC \, ESC P ..., ESC
// ] ... BEL) longer than this is given up waiting for.
constexpr std::size_t kMaxString = 1024;
// The mode in which the mouse reports give pixels instead of cells.
constexpr int kPixelMouseMode = 1016;

constexpr uint16_t extended(uint8_t scan_code) { return bios_key(scan_code, 0); }

// The key of ESC [ n ~ (VT220 and xterm editing and function keys).
std::optional<uint16_t> tilde_key(int n) {
  switch (n) {
    case 1: case 7: return extended(scan::kHome);
    case 2: return extended(scan::kIns);
    case 3: return extended(scan::kDel);
    case 4: case 8: return extended(scan::kEnd);
    case 5: return extended(scan::kPgUp);
    case 6: return extended(scan::kPgDn);
    default: break;
  }
  if (n >= 11 && n <= 15) return extended(static_cast<uint8_t>(scan::kF1 + n - 11));  // F1-F5
  if (n >= 17 && n <= 21) return extended(static_cast<uint8_t>(scan::kF1 + 5 + n - 17));  // F6-F10
  return std::nullopt;  // F11 and up, and keys a PC keyboard of the time lacks
}

// The key named by the final letter of ESC [ ... X or ESC O X.
std::optional<uint16_t> letter_key(char final) {
  switch (final) {
    case 'A': return extended(scan::kUp);
    case 'B': return extended(scan::kDown);
    case 'C': return extended(scan::kRight);
    case 'D': return extended(scan::kLeft);
    case 'H': return extended(scan::kHome);
    case 'F': return extended(scan::kEnd);
    case 'P': case 'Q': case 'R': case 'S':
      return extended(static_cast<uint8_t>(scan::kF1 + (final - 'P')));
    default: return std::nullopt;
  }
}

// Alt + a letter or digit: the BIOS gives the key's scan code and no character.
std::optional<uint16_t> alt_key(char c) {
  if (c >= 'a' && c <= 'z') return extended(static_cast<uint8_t>(bios_key_for_char(static_cast<uint8_t>(c)) >> 8));
  if (c >= '1' && c <= '9') return extended(static_cast<uint8_t>(0x78 + (c - '1')));
  if (c == '0') return extended(0x81);
  return std::nullopt;
}

// The parameters of a CSI sequence: an optional private prefix ('<', '=',
// '>' or '?'), up to four numbers separated by ';' (each kept below 100000),
// and the last intermediate byte.
struct CsiParams {
  char prefix = 0;
  int count = 0;
  std::array<int, 4> values{};
  char intermediate = 0;
};

CsiParams csi_params(std::string_view bytes) {
  CsiParams p;
  std::size_t i = 0;
  if (!bytes.empty() && bytes[0] >= '<' && bytes[0] <= '?') p.prefix = bytes[i++];
  bool in_number = false;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (!in_number && p.count < static_cast<int>(p.values.size())) p.values[p.count++] = 0;
      in_number = true;
      int& v = p.values[p.count - 1];
      if (v < 100000) v = v * 10 + (c - '0');
    } else if (c == ';') {
      if (!in_number && p.count < static_cast<int>(p.values.size())) p.values[p.count++] = 0;
      in_number = false;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediate = c;
    }
  }
  return p;
}

// The button code of xterm's mouse reports: bits 0-1 the button (3 none),
// bits 2-4 Shift, Meta, Ctrl, bit 5 a move, bits 6-7 the wheel and
// further buttons.
MouseReport::Button report_button(int code) {
  if (code & 0xC0) return MouseReport::Button::other;
  switch (code & 3) {
    case 0: return MouseReport::Button::left;
    case 1: return MouseReport::Button::middle;
    case 2: return MouseReport::Button::right;
    default: return MouseReport::Button::none;
  }
}

// ESC [ < code ; x ; y M (a press or a move) or m (a release).
std::optional<MouseReport> sgr_mouse_report(const CsiParams& p, bool press_or_move) {
  if (p.count != 3) return std::nullopt;
  MouseReport r;
  const int code = p.values[0];
  r.button = report_button(code);
  r.action = (code & 0x20) ? MouseReport::Action::move
             : press_or_move ? MouseReport::Action::press
                             : MouseReport::Action::release;
  r.x = std::max(p.values[1], 1);
  r.y = std::max(p.values[2], 1);
  return r;
}

// ESC [ M code x y, each byte the value plus 32; a release names no button.
MouseReport x10_mouse_report(char code_byte, char x_byte, char y_byte) {
  auto value = [](char b) { return static_cast<int>(static_cast<uint8_t>(b)) - 32; };
  const int code = value(code_byte) & 0xFF;
  MouseReport r;
  r.button = report_button(code);
  if (code & 0x20) r.action = MouseReport::Action::move;
  else if ((code & 3) == 3 && !(code & 0xC0)) r.action = MouseReport::Action::release;
  else r.action = MouseReport::Action::press;
  r.x = std::max(value(x_byte), 1);
  r.y = std::max(value(y_byte), 1);
  return r;
}

void push(std::vector<TerminalKey>& out, std::optional<uint16_t> key) {
  if (key) out.push_back(TerminalKey::bios(*key));
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes, std::vector<TerminalKey>& out) {
  held_.append(bytes);
  while (!held_.empty()) {
    std::size_t used = decode_one(out);
    if (used == 0) return;
    held_.erase(0, used);
  }
}

void TerminalKeyDecoder::flush(std::vector<TerminalKey>& out) {
  while (!held_.empty()) {
    if (held_[0] == kEsc) {
      out.push_back(TerminalKey::bios(bios_key_for_char(27)));
      held_.erase(0, 1);
    } else {
      held_.erase(0, 1);  // the rest of a character that never came
    }
    std::string rest;
    rest.swap(held_);
    feed(rest, out);
  }
}

std::size_t TerminalKeyDecoder::decode_one(std::vector<TerminalKey>& out) {
  const auto b = static_cast<uint8_t>(held_[0]);
  bool was_cr = after_cr_;
  after_cr_ = false;
  switch (b) {
    case 0x1B: return decode_escape(out);
    case 0x03: out.push_back(TerminalKey::brk()); return 1;
    case 0x0D:
      after_cr_ = true;
      push(out, bios_key_for_char(13));
      return 1;
    case 0x0A:
      if (!was_cr) push(out, bios_key_for_char(13));
      return 1;
    case 0x7F: case 0x08: push(out, bios_key_for_char(8)); return 1;
    case 0x00: push(out, bios_key(0x03, 0)); return 1;  // Ctrl-@
    default: break;
  }
  if (b < 0x80) {
    push(out, bios_key_for_char(b));
    return 1;
  }
  auto [c, len] = decode_utf8(held_);
  if (len == 0) return 0;
  if (auto ch = unicode_to_cp437(c); ch && c != 0xFFFD) push(out, bios_key_for_char(*ch));
  return len;  // characters the code page lacks are dropped
}

// A terminal's answer that came late (kitty's answer to its graphics query,
// a DCS or OSC report) is dropped whole rather than typed. One without an
// end in its first kMaxString bytes loses just those: what follows them is
// decoded, the same however the reads split the bytes.
std::size_t TerminalKeyDecoder::skip_string() const {
  for (std::size_t i = 2; i < held_.size() && i < kMaxString; ++i) {
    if (held_[1] == ']' && held_[i] == '\a') return i + 1;
    if (held_[i] != kEsc) continue;
    if (i + 1 == held_.size()) return 0;  // ESC \ or a new sequence: the next byte tells
    return held_[i + 1] == '\\' ? i + 2 : i;
  }
  return held_.size() < kMaxString ? 0 : kMaxString;
}

std::size_t TerminalKeyDecoder::decode_escape(std::vector<TerminalKey>& out) {
  if (held_.size() < 2) return 0;
  const char second = held_[1];
  if (second == 'O') {
    if (held_.size() < 3) return 0;
    if (held_[2] == 'M') push(out, bios_key_for_char(13));  // keypad Enter
    else push(out, letter_key(held_[2]));
    return 3;
  }
  if (second == '_' || second == 'P' || second == ']') return skip_string();
  if (second != '[') {
    if (auto key = alt_key(second)) {
      push(out, key);
      return 2;
    }
    push(out, bios_key_for_char(27));  // a lone Esc, followed by what comes next
    return 1;
  }
  // ESC [ [ A..E: the Linux console's F1-F5.
  if (held_.size() >= 3 && held_[2] == '[') {
    if (held_.size() < 4) return 0;
    char f = held_[3];
    if (f >= 'A' && f <= 'E') push(out, extended(static_cast<uint8_t>(scan::kF1 + (f - 'A'))));
    return 4;
  }
  // ESC [ M and three bytes: a mouse report in X10 form, from a terminal
  // that does not know the SGR form.
  if (held_.size() >= 3 && held_[2] == 'M') {
    if (held_.size() < 6) return 0;
    out.push_back(TerminalKey::mouse_report(x10_mouse_report(held_[3], held_[4], held_[5])));
    return 6;
  }
  // CSI: parameter bytes 30-3F, intermediate bytes 20-2F, one final byte 40-7E.
  std::size_t i = 2;
  while (i < held_.size()) {
    auto c = static_cast<uint8_t>(held_[i]);
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x3F || i >= kMaxSequence) {
      push(out, bios_key_for_char(27));  // not a key sequence after all
      return 1;
    }
    ++i;
  }
  if (i == held_.size()) return 0;
  decode_csi(i, out);
  return i + 1;
}

void TerminalKeyDecoder::decode_csi(std::size_t end, std::vector<TerminalKey>& out) const {
  const char final = held_[end];
  const CsiParams p = csi_params(std::string_view(held_).substr(2, end - 2));
  if (p.prefix == '<' && (final == 'M' || final == 'm') && p.intermediate == 0) {
    if (auto r = sgr_mouse_report(p, final == 'M')) out.push_back(TerminalKey::mouse_report(*r));
    return;
  }
  if (p.prefix == '?' && p.intermediate == '$' && final == 'y') {  // a mode's state
    bool set = p.count == 2 && (p.values[1] == 1 || p.values[1] == 3);  // set, or set for good
    if (set && p.values[0] == kPixelMouseMode) out.push_back(TerminalKey::pixel_mouse_on());
    return;
  }
  if (p.prefix != 0) return;  // other reports and private sequences are no keys
  // The first parameter; further ones (modifiers such as ;5) are dropped.
  const int first = p.count > 0 ? p.values[0] : 0;
  if (final == '~') push(out, tilde_key(first));
  else if (final == 'Z') push(out, bios_key(scan::kTab, 0));  // Shift-Tab
  else push(out, letter_key(final));
}

}  // namespace dospc
