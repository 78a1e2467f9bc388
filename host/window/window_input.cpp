/*
 * Turns SDL events into machine input. Key-downs without a character of their own become BIOS keys
 * here, while typed characters arrive as SDL text input and are recoded to code page 437. Pointer
 * positions are scaled to screen pixels. feed_event dispatches on the event type and hands back to
 * the host only screenshot and close requests; everything else goes into the machine's keyboard or
 * mouse.
 */
#include "host/window/window_input.h"

#include <array>
#include <string_view>

#include "host/cp437.h"
#include "host/keys.h"

namespace dospc {

namespace {

struct NamedKey {
  SDL_Keycode sym;
  const char* name;
};

// Keypad digits are named by their cursor meaning; bios_key_for_keydown drops them while Num Lock
// is on, so that text input delivers the digit instead.
constexpr std::array<NamedKey, 24> kNamedKeys = {{
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"}, {SDLK_UP, "Up"}, {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"}, {SDLK_RIGHT, "Right"}, {SDLK_HOME, "Home"}, {SDLK_END, "End"},
    {SDLK_PAGEUP, "PgUp"}, {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"}, {SDLK_DELETE, "Del"},
    // The keypad's cursor keys while Num Lock is off (with it on they type digits).
    {SDLK_KP_8, "Up"}, {SDLK_KP_2, "Down"}, {SDLK_KP_4, "Left"}, {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"}, {SDLK_KP_1, "End"}, {SDLK_KP_9, "PgUp"}, {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
}};

// SDL numbers KP_1 through KP_9 and then KP_0 in a row, so this range holds all ten digits.
bool is_keypad_digit(SDL_Keycode sym) { return sym >= SDLK_KP_1 && sym <= SDLK_KP_0; }

// F1..F10 alone give scan codes 3Bh..44h; with Shift 54h.., Ctrl 5Eh..,
// Alt 68h.., all with character 0.
std::optional<uint16_t> function_key(SDL_Keycode sym, uint16_t mod) {
  if (sym < SDLK_F1 || sym > SDLK_F10) return std::nullopt;
  int n = static_cast<int>(sym - SDLK_F1);
  // Alt outranks Ctrl, which outranks Shift. For example, Ctrl+F3 gives n = 2 and base 5Eh, so
  // scan code 60h.
  uint8_t base = (mod & KMOD_ALT) ? 0x68 : (mod & KMOD_CTRL) ? 0x5E : (mod & KMOD_SHIFT) ? 0x54 : 0x3B;
  return bios_key(static_cast<uint8_t>(base + n), 0);
}

}  // namespace

std::optional<uint16_t> bios_key_for_keydown(SDL_Keycode sym, uint16_t mod) {
  if (auto f = function_key(sym, mod)) return f;
  // The Tab scan code with character 0 is the BIOS back tab.
  if (sym == SDLK_TAB && (mod & KMOD_SHIFT)) return bios_key(scan::kTab, 0);  // back tab
  bool ctrl = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
  // Ctrl+A gives 1 and Ctrl+Z gives 26. Ctrl together with Alt is left out so that AltGr
  // characters arrive as text.
  if (ctrl && sym >= SDLK_a && sym <= SDLK_z)
    return bios_key_for_char(static_cast<uint8_t>(sym - SDLK_a + 1));
  // Without Num Lock the keypad period is Del; with it, the period arrives as text.
  if (sym == SDLK_KP_PERIOD && !(mod & KMOD_NUM)) return bios_key_for_name("Del");
  for (const NamedKey& k : kNamedKeys) {
    if (k.sym != sym) continue;
    if (is_keypad_digit(sym) && (mod & KMOD_NUM)) return std::nullopt;
    return bios_key_for_name(k.name);
  }
  return std::nullopt;
}

namespace {

bool is_break_key(SDL_Keycode sym, uint16_t mod) {
  if (sym == SDLK_CANCEL) return true;  // what some keyboards send for Ctrl-Break
  if (!(mod & KMOD_CTRL)) return false;
  return sym == SDLK_c || sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK;
}

void type_text(const char* utf8, Keyboard& kb) {
  std::string_view rest(utf8);
  while (!rest.empty()) {
    auto [c, len] = decode_utf8(rest);
    // A zero length ends the loop, since remove_prefix(0) would never advance. Characters with no
    // code page 437 form are dropped.
    if (len == 0) break;
    rest.remove_prefix(len);
    if (auto b = unicode_to_cp437(c)) kb.push(bios_key_for_char(*b));
  }
}

void move_pointer(Machine& m, const SdlScreen& screen, int wx, int wy) {
  int x = 0, y = 0;
  if (m.video.graphics_on && m.video.width > 0 && m.video.height > 0) {
    screen.window_to_screen(wx, wy, m.video.width, m.video.height, x, y);
  } else {
    screen.window_to_screen(wx, wy, kTextCols, kTextRows, x, y);
    // For example, column 10 and row 5 become the pointer position 80, 40.
    x *= 8;  // the mouse driver counts text cells as 8 x 8 pixels
    y *= 8;
  }
  m.mouse_moved(x, y);
}

// A two-button mouse: the middle button and further ones are not there.
void set_button(Machine& m, uint8_t button, bool down) {
  if (button == SDL_BUTTON_LEFT) m.mouse_button(MouseButton::left, down);
  else if (button == SDL_BUTTON_RIGHT) m.mouse_button(MouseButton::right, down);
}

}  // namespace

WindowRequest feed_event(const SDL_Event& e, Machine& m, const SdlScreen& screen) {
  switch (e.type) {
    case SDL_QUIT: return WindowRequest::close;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) return WindowRequest::close;
      return WindowRequest::none;
    case SDL_KEYDOWN: {
      SDL_Keycode sym = e.key.keysym.sym;
      uint16_t mod = e.key.keysym.mod;
      // A held key repeats, but only its first press takes a screenshot.
      if (sym == SDLK_F12 || sym == SDLK_PRINTSCREEN)
        return e.key.repeat ? WindowRequest::none : WindowRequest::screenshot;
      // The break test comes first, so Ctrl-C reaches the break line and never the buffer as code
      // 3.
      if (is_break_key(sym, mod)) m.keyboard.press_ctrl_break();
      else if (auto key = bios_key_for_keydown(sym, mod)) m.keyboard.push(*key);
      return WindowRequest::none;
    }
    case SDL_TEXTINPUT: type_text(e.text.text, m.keyboard); return WindowRequest::none;
    case SDL_MOUSEMOTION: move_pointer(m, screen, e.motion.x, e.motion.y); return WindowRequest::none;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      move_pointer(m, screen, e.button.x, e.button.y);
      set_button(m, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      return WindowRequest::none;
    default: return WindowRequest::none;
  }
}

}  // namespace dospc
