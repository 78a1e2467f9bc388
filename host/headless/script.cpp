/*
 * Turns input-script text into ScriptEvents, and raw typed bytes into BIOS keys. Each line is
 * checked for NUL bytes and malformed UTF-8 first. It is then trimmed, blank and '#' lines are
 * skipped, and its first word picks a parser from kCommands that builds one event. parse_script
 * splits text already in memory, while read_script reads a file descriptor in chunks and assembles
 * lines; both number lines from 1 and stamp each event with its line. keys_from_typed_bytes keeps
 * a carry string between calls, so a CR or a UTF-8 sequence split across two reads is finished by
 * the next call.
 */
#include "host/headless/script.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "host/cp437.h"
#include "host/keys.h"
#include "host/printable.h"

namespace dospc {
namespace {

// Strips spaces and tabs at both ends, but a CR only at the end, so a CR left from a CRLF line end
// is dropped.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Returns the leading word after trimming and leaves rest just past the one blank that ended it,
// or empty when no blank follows; "  10 20" gives "10" with rest "20".
std::string_view first_word(std::string_view& rest) {
  rest = trim(rest);
  std::size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return word;
}

// Succeeds only if the whole text is one int in range: "12x", "", a leading '+' and an overflowing
// number all fail, while a '-' sign passes, so callers check the sign themselves.
bool parse_int(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The keys of a "type" line's text with its backslash escapes.
std::optional<std::vector<uint16_t>> typed_keys(std::string_view text, std::string& error) {
  std::vector<uint16_t> keys;
  while (!text.empty()) {
    if (text.front() == '\\') {
      if (text.size() < 2) {
        error = "a backslash at the end of the text (write \\\\ for a backslash)";
        return std::nullopt;
      }
      char c = text[1];
      // The whole UTF-8 character after the backslash, at least one byte, so the error message
      // quotes a full character rather than its first byte.
      std::size_t escaped_len = std::max<std::size_t>(decode_utf8(text.substr(1)).second, 1);
      std::string_view escaped = text.substr(1, escaped_len);  // the whole character
      text.remove_prefix(2);
      switch (c) {
        case 'r': keys.push_back(bios_key_for_char(13)); break;
        case 'e': keys.push_back(bios_key_for_char(27)); break;
        case 'b': keys.push_back(bios_key_for_char(8)); break;
        case 't': keys.push_back(bios_key_for_char(9)); break;
        case '\\': keys.push_back(bios_key_for_char('\\')); break;
        default:
          error = "unknown escape: a backslash before \"" + printable(escaped) +
                  "\" (use \\r, \\e, \\b, \\t or \\\\)";
          return std::nullopt;
      }
      continue;
    }
    auto [ch, len] = decode_utf8(text);
    // A length of 0 means a sequence cut off at the end; consuming the rest ends the loop, and the
    // error below follows.
    text.remove_prefix(len == 0 ? text.size() : len);
    // A decoded U+FFFD is refused just like a failed decode.
    std::optional<uint8_t> b = len == 0 || ch == 0xFFFD ? std::nullopt : unicode_to_cp437(ch);
    if (!b) {
      error = "a character that code page 437 does not have";
      return std::nullopt;
    }
    keys.push_back(bios_key_for_char(*b));
  }
  return keys;
}

// Why a line cannot be a script line whatever its command: a NUL byte, or
// bytes that are not well-formed UTF-8 (also a sequence cut off at the line
// end). Empty when the bytes are fine.
std::string byte_fault(std::string_view line) {
  // Steps one character at a time; the reported position is the 1-based byte offset, and a cut-off
  // sequence shows up to 4 bytes instead of 1.
  for (std::size_t at = 0; at < line.size();) {
    std::string column = " at byte " + std::to_string(at + 1);
    if (line[at] == '\0') return "a NUL byte" + column;
    auto [ch, len] = decode_utf8(line.substr(at));
    if (len == 0 || ch == 0xFFFD)
      return "not UTF-8" + column + " (" + printable(line.substr(at, len == 0 ? 4 : 1)) + ")";
    at += len;
  }
  return {};
}

std::optional<MouseButton> parse_button(std::string_view word) {
  if (word == "left") return MouseButton::left;
  if (word == "right") return MouseButton::right;
  return std::nullopt;
}

using Kind = ScriptEvent::Kind;

// Each command's parser gets the text after the command word: one blank
// after the word and the line end removed, nothing else (type keeps its
// blanks). On a bad line it returns nullopt and says why in error.
using CommandParser = std::optional<ScriptEvent> (*)(std::string_view args, std::string& error);

// The text is not trimmed: after "type" and its one blank, "type  a " types a blank, then a, then
// a blank.
std::optional<ScriptEvent> parse_type(std::string_view text, std::string& error) {
  auto keys = typed_keys(text, error);
  if (!keys) return std::nullopt;
  ScriptEvent ev;
  ev.keys = std::move(*keys);
  return ev;
}

// Names are tried in order: Ctrl-Break, then the names bios_key_for_name knows, then a single
// character that code page 437 has.
std::optional<ScriptEvent> parse_key(std::string_view args, std::string& error) {
  std::string_view name = trim(args);
  ScriptEvent ev;
  if (name == "Ctrl-Break") {  // the keyboard interrupt, no buffered key
    ev.kind = Kind::ctrl_break;
    return ev;
  }
  if (auto key = bios_key_for_name(name)) {
    ev.keys = {*key};
    return ev;
  }
  auto [ch, len] = decode_utf8(name);
  // len == name.size() demands exactly one character, so "ab" is refused rather than typed as "a".
  std::optional<uint8_t> b = len == name.size() && len > 0 ? unicode_to_cp437(ch) : std::nullopt;
  if (!b) {
    error = "unknown key \"" + printable(name) +
            "\" (Enter, Esc, Backspace, Tab, F1..F10, Up, Down, Left, Right, Home, End, PgUp, "
            "PgDn, Ins, Del, Ctrl-Break or one character)";
    return std::nullopt;
  }
  ev.keys = {bios_key_for_char(*b)};
  return ev;
}

std::optional<ScriptEvent> parse_mouse_move(std::string_view args, std::string& error) {
  ScriptEvent ev;
  ev.kind = Kind::mouse_move;
  // Needs exactly two non-negative ints and nothing after them, so "10 20 30" and "-1 5" both
  // fail; no upper bound is checked here.
  if (!parse_int(first_word(args), ev.x) || !parse_int(first_word(args), ev.y) ||
      !trim(args).empty() || ev.x < 0 || ev.y < 0) {
    error = "mouse move takes two pixel coordinates X Y";
    return std::nullopt;
  }
  return ev;
}

std::optional<ScriptEvent> parse_mouse(std::string_view args, std::string& error) {
  struct Action {
    std::string_view name;
    Kind kind;
  };
  static constexpr Action kButtonActions[] = {
      {"down", Kind::mouse_down}, {"up", Kind::mouse_up}, {"click", Kind::mouse_click}};
  std::string_view what = first_word(args);
  if (what == "move") return parse_mouse_move(args, error);
  const Action* action = std::find_if(std::begin(kButtonActions), std::end(kButtonActions),
                                      [&](const Action& a) { return a.name == what; });
  // The button word is read even when the action is unknown, so one message covers both mistakes.
  std::optional<MouseButton> button = parse_button(first_word(args));
  if (action == std::end(kButtonActions) || !button || !trim(args).empty()) {
    error = "mouse takes move X Y, or down, up or click with left or right";
    return std::nullopt;
  }
  ScriptEvent ev;
  ev.kind = action->kind;
  ev.button = *button;
  return ev;
}

std::optional<ScriptEvent> parse_wait(std::string_view args, std::string& error) {
  int ms = 0;
  // A negative count is refused, so ms is at most INT_MAX and fits uint32_t unchanged.
  if (!parse_int(first_word(args), ms) || ms < 0 || !trim(args).empty()) {
    error = "wait takes a number of milliseconds";
    return std::nullopt;
  }
  ScriptEvent ev;
  ev.kind = Kind::wait;
  ev.ms = static_cast<uint32_t>(ms);
  return ev;
}

std::optional<ScriptEvent> parse_snap(std::string_view args, std::string& error) {
  std::string_view name = trim(args);
  // Keeps the name a single path component: no slash, and neither "." nor "..".
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
    error = "snap takes a name without a slash";
    return std::nullopt;
  }
  ScriptEvent ev;
  ev.kind = Kind::snap;
  ev.name = std::string(name);
  return ev;
}

struct Command {
  std::string_view name;
  CommandParser parse;
};

// Command words match exactly and case-sensitively; this order is also the order in which
// command_names lists them.
constexpr Command kCommands[] = {{"type", parse_type},   {"key", parse_key},
                                 {"mouse", parse_mouse}, {"wait", parse_wait},
                                 {"snap", parse_snap}};

// The command names for a message: "type, key, mouse, wait or snap".
std::string command_names() {
  std::string names;
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    // With five names, ", " goes before the second to fourth and " or " before the last.
    if (i > 0) names += i + 1 == std::size(kCommands) ? " or " : ", ";
    names += kCommands[i].name;
  }
  return names;
}

}  // namespace

// The bytes are checked before the line end is removed, so a NUL anywhere refuses the line. Blank
// and comment lines give an empty vector, not an error.
std::optional<std::vector<ScriptEvent>> parse_script_line(std::string_view line, std::string& error) {
  error = byte_fault(line);
  if (!error.empty()) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::string_view trimmed = trim(line);
  if (trimmed.empty() || trimmed.front() == '#') return std::vector<ScriptEvent>{};
  std::string_view word = trimmed.substr(0, trimmed.find_first_of(" \t"));
  // The first occurrence of word in the untrimmed line is the word itself, since only blanks come
  // before it. Taking args from line keeps trailing blanks for type: "  type a " gives args " a ",
  // then "a ".
  std::string_view args = line.substr(line.find(word) + word.size());
  if (!args.empty()) args.remove_prefix(1);  // the blank after the command
  for (const Command& command : kCommands) {
    if (command.name != word) continue;
    std::optional<ScriptEvent> ev = command.parse(args, error);
    if (!ev) return std::nullopt;
    return std::vector<ScriptEvent>{std::move(*ev)};
  }
  error = "unknown command \"" + printable(word) + "\" (" + command_names() + ")";
  return std::nullopt;
}

namespace {

// Adds the events of one line; on a bad line sets error, naming the line.
bool add_line(std::string_view line, int line_no, std::vector<ScriptEvent>& events,
              std::string& error) {
  // Stamps each event with line_no and prefixes any error with "line N: ".
  std::string why;
  auto parsed = parse_script_line(line, why);
  if (!parsed) {
    error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  }
  for (ScriptEvent& ev : *parsed) {
    ev.line = line_no;
    events.push_back(std::move(ev));
  }
  return true;
}

}  // namespace

// A text ending in '\n' produces no extra empty line at the end.
std::optional<std::vector<ScriptEvent>> parse_script(std::string_view text, std::string& error) {
  std::vector<ScriptEvent> events;
  int line_no = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!add_line(line, ++line_no, events, error)) return std::nullopt;
  }
  return events;
}

// line_no names the line being assembled and advances after each complete line.
std::optional<std::vector<ScriptEvent>> read_script(int fd, std::string& error) {
  std::vector<ScriptEvent> events;
  std::string line;
  int line_no = 1;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read the input script: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    for (std::string_view chunk(buf, static_cast<std::size_t>(n)); !chunk.empty();) {
      std::size_t end = chunk.find('\n');
      std::string_view piece = chunk.substr(0, end);
      chunk = end == std::string_view::npos ? std::string_view() : chunk.substr(end + 1);
      // A NUL byte ends the reading at once, so that a device such as
      // /dev/zero is refused instead of read without end.
      std::size_t nul = piece.find('\0');
      // When the piece holds a NUL, the piece up to and including it is kept, and end is set so
      // the line is passed to add_line at once. byte_fault then refuses it, so /dev/zero fails
      // with "a NUL byte at byte 1" after a single read.
      line += piece.substr(0, nul == std::string_view::npos ? nul : nul + 1);
      if (nul != std::string_view::npos) end = nul;
      // The length is checked as pieces accumulate, so a line with no newline is refused once it
      // passes kMaxScriptLine instead of growing without end.
      if (line.size() > kMaxScriptLine) {
        error = "line " + std::to_string(line_no) + ": longer than " +
                std::to_string(kMaxScriptLine) + " bytes";
        return std::nullopt;
      }
      // No newline in this chunk: the partial line waits in line for the next read.
      if (end == std::string_view::npos) break;
      if (!add_line(line, line_no++, events, error)) return std::nullopt;
      line.clear();
    }
  }
  // A last line without a closing newline is still parsed.
  if (!line.empty() && !add_line(line, line_no, events, error)) return std::nullopt;
  return events;
}

// CR, LF and CRLF each type one Enter. A CR at the very end goes into carry, so "a\r" then "\nb"
// gives a, Enter, b with no second Enter. A sequence decode_utf8 cannot finish also goes into
// carry. Characters that code page 437 lacks, and bad ones, are appended to dropped and skipped
// rather than failing the call.
std::vector<uint16_t> keys_from_typed_bytes(std::string_view bytes, std::string& carry,
                                            std::string& dropped) {
  std::string text = carry + std::string(bytes);
  carry.clear();
  std::vector<uint16_t> keys;
  std::string_view rest = text;
  while (!rest.empty()) {
    if (rest.front() == '\r') {
      if (rest.size() == 1) {
        carry = "\r";
        break;
      }
      keys.push_back(bios_key_for_char(13));
      rest.remove_prefix(rest[1] == '\n' ? 2 : 1);
      continue;
    }
    if (rest.front() == '\n') {
      keys.push_back(bios_key_for_char(13));
      rest.remove_prefix(1);
      continue;
    }
    auto [ch, len] = decode_utf8(rest);
    if (len == 0) {
      carry = std::string(rest);
      break;
    }
    std::optional<uint8_t> b = ch == 0xFFFD ? std::nullopt : unicode_to_cp437(ch);
    if (b) keys.push_back(bios_key_for_char(*b));
    else dropped += rest.substr(0, len);
    rest.remove_prefix(len);
  }
  return keys;
}

}  // namespace dospc
