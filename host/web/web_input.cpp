/*
 * Turns the names the page gives keys into BIOS key words, turns canvas pointer positions into the
 * machine's mouse coordinates, and drains the WebInputQueue into the Machine. take pops entries in
 * arrival order: keys and Ctrl-Break go to the keyboard, and moves are scaled by
 * web_pointer_position. It stops after the first button change.
 */
#include "host/web/web_input.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/keys.h"

namespace dospc {
namespace {

// F1..F10 alone give scan codes 3Bh..44h; with Shift 54h.., Ctrl 5Eh..,
// Alt 68h.., all with character 0.
std::optional<uint16_t> function_key(std::string_view name, unsigned mods) {
  // Only "F" followed by one or two digits can be a function key.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int n = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 10) return std::nullopt;
  // Alt wins over Ctrl, and Ctrl over Shift: Ctrl-F3 gives 5Eh + 2 = 60h.
  uint8_t base = (mods & kWebAlt) ? 0x68 : (mods & kWebCtrl) ? 0x5E : (mods & kWebShift) ? 0x54 : 0x3B;
  return bios_key(static_cast<uint8_t>(base + n - 1), 0);
}

}  // namespace

std::optional<uint16_t> web_bios_key(std::string_view name, unsigned mods) {
  if (auto f = function_key(name, mods)) return f;
  if (name == "Tab" && (mods & kWebShift)) return bios_key(scan::kTab, 0);  // back tab
  auto [c, len] = decode_utf8(name);
  // A name that is exactly one UTF-8 character is a typed character, while "Esc" or "F1" falls
  // through to the name lookup. A character outside code page 437 gives nullopt instead of a name
  // lookup.
  if (len > 0 && len == name.size()) {  // one character
    if (auto b = unicode_to_cp437(c)) return bios_key_for_char(*b);
    return std::nullopt;
  }
  return bios_key_for_name(name);
}

void web_pointer_position(const Machine& m, const WebInput& move, int& x, int& y) {
  auto scale = [](int v, int from, int to) {
    // The product is taken in 64 bits, and max(from, 1) keeps a zero size from dividing. Example:
    // x = 719 on a 720-wide canvas to 320 pixels gives 719 * 320 / 720 = 319.
    return std::clamp(static_cast<int>(static_cast<int64_t>(v) * to / std::max(from, 1)), 0, to - 1);
  };
  if (m.video.graphics_on && m.video.width > 0 && m.video.height > 0) {
    x = scale(move.x, move.width, m.video.width);
    y = scale(move.y, move.height, m.video.height);
  } else {
    // Example: x = 700 on a 720-wide canvas gives column 700 * 80 / 720 = 77, so 616.
    x = scale(move.x, move.width, kTextCols) * 8;  // the mouse driver counts text cells as 8 x 8
    y = scale(move.y, move.height, kTextRows) * 8;
  }
}

bool WebInputQueue::take(Machine& m) {
  bool took = false;
  while (!queue_.empty()) {
    WebInput in = queue_.front();
    queue_.pop_front();
    took = true;
    switch (in.kind) {
      case WebInput::Kind::key: m.keyboard.push(in.key); break;
      case WebInput::Kind::ctrl_break: m.keyboard.press_ctrl_break(); break;
      case WebInput::Kind::move: {
        int x = 0, y = 0;
        web_pointer_position(m, in, x, y);
        m.mouse_moved(x, y);
        break;
      }
      case WebInput::Kind::button:
        m.mouse_button(in.button, in.down);
        // The inputs behind the button change stay queued for the next take.
        return true;  // the next change waits for the next poll
    }
  }
  return took;
}

}  // namespace dospc
