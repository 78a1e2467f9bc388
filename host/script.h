// The input script of the headless host: one command a line, '#' starts a
// comment. Keys typed by "type" and "key" lines go into the keyboard buffer at
// once; every other line waits until those keys were read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/mouse_driver.h"

namespace dospc {

struct ScriptEvent {
  enum class Kind { keys, ctrl_break, mouse_move, mouse_down, mouse_up, mouse_click, wait, snap };
  Kind kind = Kind::keys;
  std::vector<uint16_t> keys;  // keys: the BIOS keys to type
  int x = 0, y = 0;            // mouse_move: screen pixel
  MouseButton button = MouseButton::left;
  uint32_t ms = 0;             // wait
  std::string name;            // snap
  int line = 0;                // line number in the script, from 1
};

// Parses one line (without its line end). Returns an empty vector for a
// blank or comment line, nullopt if the line is not a command; error then
// says why.
std::optional<std::vector<ScriptEvent>> parse_script_line(std::string_view line, std::string& error);

// Parses a whole script. On failure error names the line number.
std::optional<std::vector<ScriptEvent>> parse_script(std::string_view text, std::string& error);

// Turns typed bytes (UTF-8) into BIOS keys: a line end (LF or CR LF) is Enter,
// ESC is Escape. carry keeps an incomplete line end or UTF-8 sequence for the
// next call.
std::vector<uint16_t> keys_from_typed_bytes(std::string_view bytes, std::string& carry);

}  // namespace dospc
