// The translation of SDL's keyboard and mouse events into the machine, for
// the window host and the window view alike.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/window/window_screen.h"
#include "machine/machine.h"

namespace dospc {

// The BIOS key for a key-down without a character of its own (Enter, Esc,
// cursor and function keys, Ctrl + letter), or nullopt when the key is
// typed through text input or is not a PC key.
std::optional<uint16_t> bios_key_for_keydown(SDL_Keycode sym, uint16_t mod);

// What an event asks of the window's owner beyond the machine.
enum class WindowRequest { none, screenshot, close };

// Feeds one SDL event into the machine: characters (UTF-8 to code page 437)
// and keys into the keyboard buffer, Ctrl-C and Ctrl-Break to the break
// line, the pointer's position and its left and right buttons to the
// mouse (Machine::mouse_moved and mouse_button, in screen pixels of the
// graphics mode through the window's scaling and bars, or text cells * 8
// in text mode). A button may call the program's event procedure, which
// may wait and so take further events before this returns.
WindowRequest feed_event(const SDL_Event& e, Machine& m, const SdlScreen& screen);

}  // namespace dospc
