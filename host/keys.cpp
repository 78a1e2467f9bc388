/*
 * Maps characters and script key names to 16-bit BIOS keys made by bios_key from a scan code and a
 * character, as the tests' values show ('a' is 1E61h). bios_key_for_char covers the control keys
 * by switch, printable ASCII through kScan, Ctrl plus a letter through that letter's entry, and
 * leaves every other byte with scan code 0. bios_key_for_name searches kNamed.
 */
#include "host/keys.h"

#include <array>
#include <cstring>

#include "machine/keyboard.h"

namespace dospc {
namespace {

struct Named {
  const char* name;
  uint16_t key;
};

// The 24 must stay equal to the number of entries; names are matched exactly, case included.
constexpr std::array<Named, 24> kNamed = {{
    {"Enter", bios_key(scan::kEnter, 13)},   {"Esc", bios_key(scan::kEsc, 27)},
    {"Backspace", bios_key(scan::kBackspace, 8)}, {"Tab", bios_key(scan::kTab, 9)},
    {"F1", bios_key(0x3B, 0)},  {"F2", bios_key(0x3C, 0)},  {"F3", bios_key(0x3D, 0)},
    {"F4", bios_key(0x3E, 0)},  {"F5", bios_key(0x3F, 0)},  {"F6", bios_key(0x40, 0)},
    {"F7", bios_key(0x41, 0)},  {"F8", bios_key(0x42, 0)},  {"F9", bios_key(0x43, 0)},
    {"F10", bios_key(0x44, 0)}, {"Up", bios_key(scan::kUp, 0)},
    {"Down", bios_key(scan::kDown, 0)}, {"Left", bios_key(scan::kLeft, 0)},
    {"Right", bios_key(scan::kRight, 0)}, {"Home", bios_key(scan::kHome, 0)},
    {"End", bios_key(scan::kEnd, 0)}, {"PgUp", bios_key(scan::kPgUp, 0)},
    {"PgDn", bios_key(scan::kPgDn, 0)}, {"Ins", bios_key(scan::kIns, 0)},
    {"Del", bios_key(scan::kDel, 0)},
}};

// Scan codes of the printable ASCII characters 20h-7Eh on a US keyboard.
constexpr uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                                          // ' '../
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                    // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                      // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                            // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
    0x1A, 0x2B, 0x1B, 0x29,                                                        // {|}~
};

}  // namespace

uint16_t bios_key_for_char(uint8_t ch) {
  // These come before the range tests: 8, 9 and 13 lie in 1-26 and would get a letter's scan code
  // (8 would be Ctrl-H), and 27 lies in neither range and would get scan code 0.
  switch (ch) {
    case 13: return bios_key(scan::kEnter, 13);
    case 27: return bios_key(scan::kEsc, 27);
    case 8: return bios_key(scan::kBackspace, 8);
    case 9: return bios_key(scan::kTab, 9);
    default: break;
  }
  // The index ch - 20h covers the 95 characters 20h-7Eh.
  if (ch >= 0x20 && ch <= 0x7E) return bios_key(kScan[ch - 0x20], ch);
  // ch 1 takes the entry of 'a' and 26 that of 'z', so Ctrl-A has the scan code of a with
  // character 1.
  if (ch >= 1 && ch <= 26) return bios_key(kScan['a' - 0x20 + ch - 1], ch);  // Ctrl + letter
  // Here fall 0, 1Ch-1Fh, 7Fh and 80h-FFh, so ü in code page 437 becomes 0081h.
  return bios_key(0, ch);
}

std::optional<uint16_t> bios_key_for_name(std::string_view name) {
  for (const Named& n : kNamed)
    if (name == n.name) return n.key;
  return std::nullopt;
}

}  // namespace dospc
