/*
 * Reads the DOSPC_ settings through a table of rows, each holding a variable's name, a parser that
 * writes its Settings field, and the text of what it takes. read_settings walks the rows in order,
 * skips unset or empty values and stops at the first value a parser refuses, building the message
 * from that row. A static_assert keeps the table in the order of the header's kSettingNames.
 * parse_disks turns a count or a list into disk geometries, and host_disks derives them from the
 * sizes of the host's block devices.
 */
#include "foundation/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "host/printable.h"

namespace dospc {
namespace {

template <class T>
bool parse_number(std::string_view text, T& value, T lo, T hi) {
  if (text.empty()) return false;
  // from_chars takes no blanks or '+', and for an unsigned type no '-', so "-1" fails here. "12k"
  // fails the end check and "700000" fails the range. On a failure value may already hold a
  // partial number, such as 12, so callers drop the result.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi;
}

// A generic disk of count many: the size of a common 1990s drive.
DiskGeometry default_geometry() { return {1024, 16, 63, 0}; }

// Whether a typed name is the given one: case does not matter, people type
// VGA as often as vga.
bool same_name(std::string_view typed, std::string_view name) {
  // The two-range form also compares lengths, so "vg" and "headlessx" fail. Only the typed side is
  // lower-cased, so the table's names must be stored in lower case.
  return std::equal(typed.begin(), typed.end(), name.begin(), name.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// A named value of a setting (its name in lower case).
template <class T>
struct Named {
  std::string_view name;
  T value;
};

constexpr Named<DisplayChoice> kDisplays[] = {{"auto", DisplayChoice::automatic},
                                              {"terminal", DisplayChoice::terminal},
                                              {"window", DisplayChoice::window},
                                              {"headless", DisplayChoice::headless}};
constexpr Named<PictureChoice> kPictures[] = {{"auto", PictureChoice::automatic},
                                              {"symbols", PictureChoice::symbols},
                                              {"sixel", PictureChoice::sixel},
                                              {"kitty", PictureChoice::kitty}};
constexpr Named<bool> kMice[] = {{"present", true}, {"none", false}};
constexpr Named<bool> kYesNo[] = {{"yes", true}, {"no", false}};

// Finds a typed value among a setting's names.
template <class T, std::size_t N>
bool parse_name(std::string_view typed, const Named<T> (&names)[N], T& out) {
  for (const Named<T>& n : names) {
    if (same_name(typed, n.name)) {
      out = n.value;
      return true;
    }
  }
  return false;
}

bool parse_adapter(std::string_view value, Adapter& out) {
  // This list decides which adapter names are taken. The row's message lists them separately, and
  // a test checks that each listed word is taken.
  for (Adapter a : {Adapter::cga, Adapter::mcga, Adapter::ega, Adapter::ega64, Adapter::egamono,
                    Adapter::herc, Adapter::att400, Adapter::vga, Adapter::pc3270, Adapter::mda,
                    Adapter::none}) {
    if (same_name(value, adapter_name(a))) {
      out = a;
      return true;
    }
  }
  return false;
}

bool parse_phosphor(std::string_view value, Phosphor& out) {
  for (Phosphor p : {Phosphor::green, Phosphor::amber, Phosphor::white}) {
    if (same_name(value, phosphor_name(p))) {
      out = p;
      return true;
    }
  }
  return false;
}

// A CUPS queue's name: 1 to 127 printable bytes, no blank, '/' or '#'
// (what lpadmin takes).
bool is_queue_name(std::string_view name) {
  return !name.empty() && name.size() <= 127 && std::all_of(name.begin(), name.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    // Blanks and control bytes (up to 20h) and DEL are refused. Bytes from 80h up pass.
    return b > 0x20 && b != 0x7F && c != '/' && c != '#';
  });
}

// A path: every value is one (whether it can be used is found out when used).
template <std::string Settings::*field>
bool take_path(std::string_view value, Settings& s) {
  s.*field = value;
  return true;
}

// One setting: its variable, how a set value is taken into the settings
// (false: the value is not valid) and what it takes, for the message.
struct SettingRow {
  const char* name;
  // The rows' lambdas capture nothing, so they convert to plain function pointers and the table
  // can be constexpr.
  bool (*take)(std::string_view value, Settings& s);
  const char* takes;
};

// Every setting, in the order read (the first bad value is the one told).
constexpr SettingRow kSettingRows[] = {
    {"DOSPC_DISPLAY",
     [](std::string_view v, Settings& s) { return parse_name(v, kDisplays, s.display); },
     "auto, terminal, window or headless"},
    {"DOSPC_ADAPTER", [](std::string_view v, Settings& s) { return parse_adapter(v, s.adapter); },
     "cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270, mda or none"},
    {"DOSPC_MOUSE",
     [](std::string_view v, Settings& s) { return parse_name(v, kMice, s.mouse_present); },
     "present or none"},
    {"DOSPC_HEAP",
     [](std::string_view v, Settings& s) { return parse_number<uint32_t>(v, s.heap, 0, 655360); },
     "a number of bytes from 0 to 655360"},
    {"DOSPC_DISKS",
     [](std::string_view v, Settings& s) {
       // On a failure disks is left as nullopt, the same value that means the host's disks.
       // read_settings then returns nullopt, so the two meanings never meet.
       s.disks = parse_disks(std::string(v));
       return s.disks.has_value();
     },
     "a count from 0 to 255, or a comma list of cylinders/heads/sectors such as "
     "1024/16/63,615/4/17 (cylinders 1-1024, heads 1-255, sectors 1-63)"},
    {"DOSPC_PRINTER",
     [](std::string_view v, Settings& s) {
       s.printer = v;
       // "lp:" with nothing after it fails the queue check. Plain "lp" and any other value except
       // a lone "|" are kept as given.
       if (v.starts_with("lp:")) return is_queue_name(v.substr(3));
       return v != "|";  // a command without a command
     },
     "a file or device path, |command, lp (CUPS' default printer) or lp:QUEUE"},
    {"DOSPC_INPUT", take_path<&Settings::input>, "a path"},
    {"DOSPC_SNAPSHOT", take_path<&Settings::snapshot>, "a path"},
    {"DOSPC_TRACE", take_path<&Settings::trace>, "a path"},
    {"DOSPC_SCALE",
     [](std::string_view v, Settings& s) { return parse_number<int>(v, s.scale, 1, 16); },
     "a whole magnification from 1 to 16"},
    {"DOSPC_PHOSPHOR",
     [](std::string_view v, Settings& s) { return parse_phosphor(v, s.phosphor); },
     "green, amber or white"},
    {"DOSPC_TEXT_PNG",
     [](std::string_view v, Settings& s) { return parse_name(v, kYesNo, s.text_png); },
     "yes or no"},
    {"DOSPC_WINDOW_KEEP",
     [](std::string_view v, Settings& s) { return parse_name(v, kYesNo, s.window_keep); },
     "yes or no"},
    {"DOSPC_PICTURE",
     [](std::string_view v, Settings& s) { return parse_name(v, kPictures, s.picture); },
     "auto, symbols, sixel or kitty"},
};

// The header's list of names is this table's, in its order.
constexpr bool names_match_rows() {
  // Checked at compile time: the same count, then the same name at each index.
  if (std::size(kSettingRows) != kSettingNames.size()) return false;
  for (std::size_t i = 0; i < kSettingNames.size(); ++i)
    if (std::string_view(kSettingRows[i].name) != kSettingNames[i]) return false;
  return true;
}
static_assert(names_match_rows(), "kSettingNames must list kSettingRows' names in order");

}  // namespace

std::optional<std::vector<DiskGeometry>> parse_disks(const std::string& value) {
  std::vector<DiskGeometry> disks;
  int count = 0;
  // The count form comes first: "3" gives three 1024/16/63 disks, and "0" gives an empty list,
  // which the list form never gives. For "10/4/17" this parse fails at the first slash and the
  // list form takes over.
  if (parse_number<int>(value, count, 0, 255)) {
    disks.assign(static_cast<size_t>(count), default_geometry());
    return disks;
  }
  std::string_view rest = value;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    // With no comma the item is the last one: rest becomes empty and the loop ends.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    size_t s1 = item.find('/');
    // The second slash is searched only after the first. "10/4" lacks it and is refused, and a
    // third slash lands in the sectors text, where the number parse fails.
    size_t s2 = s1 == std::string_view::npos ? s1 : item.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    DiskGeometry d;
    if (!parse_number<int>(item.substr(0, s1), d.cylinders, 1, 1024) ||
        !parse_number<int>(item.substr(s1 + 1, s2 - s1 - 1), d.heads, 1, 255) ||
        !parse_number<int>(item.substr(s2 + 1), d.sectors, 1, 63))
      return std::nullopt;
    disks.push_back(d);
    // A trailing comma, as in "10/4/17,", empties rest while a comma was found, so the list is
    // refused.
    if (comma != std::string_view::npos && rest.empty()) return std::nullopt;
  }
  if (disks.empty() || disks.size() > 255) return std::nullopt;
  return disks;
}

std::vector<DiskGeometry> host_disks() {
  std::vector<DiskGeometry> disks;
  std::error_code ec;
  std::vector<std::filesystem::path> names;
  // With the error_code form a missing /sys/block yields no entries and an empty disk list, not an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/block", ec)) {
    std::string name = entry.path().filename();
    // Whole disks only: no loop, RAM, optical or mapper devices.
    if (name.starts_with("loop") || name.starts_with("ram") || name.starts_with("zram") ||
        name.starts_with("dm-") || name.starts_with("sr") || name.starts_with("md") ||
        name.starts_with("fd") || name.starts_with("nbd"))
      continue;
    names.push_back(entry.path());
  }
  // Sorted so that disk order does not depend on the order the directory lists them.
  std::sort(names.begin(), names.end());
  for (const auto& path : names) {
    std::ifstream in(path / "size");
    unsigned long long sectors512 = 0;
    if (!(in >> sectors512) || sectors512 == 0) continue;
    // 255 heads times 63 sectors is 16065 sectors a cylinder. A size of 976773168 sectors gives
    // 60801, clamped to 1024, and 8000 sectors gives 0, raised to 1.
    unsigned long long cylinders = sectors512 / (255ULL * 63ULL);
    if (cylinders < 1) cylinders = 1;
    if (cylinders > 1024) cylinders = 1024;
    disks.push_back({static_cast<int>(cylinders), 255, 63, 0});
    // At most 255 disks, the same limit as a typed list.
    if (disks.size() == 255) break;
  }
  return disks;
}

std::optional<Settings> read_settings(const std::function<const char*(const char*)>& getenv,
                                      std::string& error) {
  Settings s;
  for (const SettingRow& row : kSettingRows) {
    const char* v = getenv(row.name);
    if (!v || !*v) continue;  // unset or empty: the default
    if (!row.take(v, s)) {
      // printable keeps the value's control bytes out of the message, and row.takes supplies the
      // list of values the setting takes.
      error = std::string(row.name) + "=" + printable(v) + " is not valid; it takes " + row.takes;
      return std::nullopt;
    }
  }
  return s;
}

}  // namespace dospc
