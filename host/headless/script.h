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
// blank or comment line, nullopt if the line is not a command or holds a NUL
// byte or bytes that are not well-formed UTF-8; error then says why.
std::optional<std::vector<ScriptEvent>> parse_script_line(std::string_view line, std::string& error);

// Parses a whole script. On failure error names the line number.
std::optional<std::vector<ScriptEvent>> parse_script(std::string_view text, std::string& error);

// The longest script line read from a file, in bytes.
constexpr std::size_t kMaxScriptLine = 1 << 20;

// Reads a whole script from fd and parses it as it arrives, so that a bad
// line (a NUL byte, a line longer than kMaxScriptLine) ends the reading
// early. On failure error names the line number, or gives the system's
// reason when fd cannot be read ("cannot read the input script: Is a
// directory").
std::optional<std::vector<ScriptEvent>> read_script(int fd, std::string& error);

// Turns typed bytes (UTF-8) into BIOS keys: a line end (LF or CR LF) is Enter,
// ESC is Escape. carry keeps an incomplete line end or UTF-8 sequence for the
// next call. Bytes that are not UTF-8 and characters that code page 437 does
// not have cannot be typed; their bytes are added to dropped.
std::vector<uint16_t> keys_from_typed_bytes(std::string_view bytes, std::string& carry,
                                            std::string& dropped);

}  // namespace dospc
