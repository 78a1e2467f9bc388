// The monochrome display: how a monochrome adapter (MDA, Hercules, EGA on a
// monochrome monitor) turns a text attribute byte into what its monitor
// shows, and the colours of that monitor's phosphor.
//
// A monochrome monitor knows only three levels per pixel: dark, lit, and
// lit at high intensity. The adapter decodes the attribute byte into those
// levels for the character and for the rest of its cell, plus underline and
// blink; colour numbers have no meaning of their own.
#pragma once

#include <cstdint>
#include <string_view>

namespace dospc {

enum class Intensity : uint8_t { off, normal, bright };

// What one attribute byte looks like on a monochrome monitor.
struct MonoAttribute {
  Intensity foreground = Intensity::normal;  // the character's pixels (off: not drawn)
  Intensity background = Intensity::off;     // the rest of the cell
  bool underline = false;  // a line on the cell's underline row, lit like the character
  bool blink = false;      // character and underline vanish in the blink's dark phase
  bool operator==(const MonoAttribute&) const = default;
};

// Decodes attr as the MDA does (bits 0-2 foreground, 3 intensity, 4-6
// background, 7 blink or bright background):
//   background 7, foreground 0 (70h, 78h, F0h, F8h): inverse, a dark
//     character on a lit cell; bit 3 has nothing to brighten;
//   foreground 0 otherwise (00h, 08h, 80h, 88h, 10h...), and foreground and
//     background both 7 (77h, 7Fh, F7h, FFh): nothing shows, the cell stays
//     dark;
//   every other byte: a lit character on a dark cell, bright with bit 3,
//     underlined when the foreground is 1 (01h, 09h, 81h, 89h, 71h...).
// With blink_enabled (mode control register bit 5) bit 7 makes the
// character blink; without, it brightens the background, which only a lit
// (inverse) cell shows.
MonoAttribute decode_mono_attribute(uint8_t attr, bool blink_enabled);

// The colour of the monitor's phosphor.
enum class Phosphor : uint8_t { green, amber, white };

// The setting's name of a phosphor ("green", "amber", "white").
std::string_view phosphor_name(Phosphor p);
// The colour, 0xRRGGBB, that a pixel of level i shows on phosphor p.
uint32_t phosphor_color(Phosphor p, Intensity i);

}  // namespace dospc
