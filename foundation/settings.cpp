#include "foundation/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "host/printable.h"

namespace dospc {
namespace {

template <class T>
bool parse_number(std::string_view text, T& value, T lo, T hi) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= lo && value <= hi;
}

// A generic disk of count many: the size of a common 1990s drive.
DiskGeometry default_geometry() { return {1024, 16, 63, 0}; }

// Whether a typed name is the given one: case does not matter, people type
// VGA as often as vga.
bool same_name(std::string_view typed, std::string_view name) {
  return std::equal(typed.begin(), typed.end(), name.begin(), name.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// Finds a typed value among a setting's names (lower case).
template <class T>
bool parse_name(std::string_view typed, std::initializer_list<std::pair<std::string_view, T>> names,
                T& out) {
  for (const auto& [name, value] : names) {
    if (same_name(typed, name)) {
      out = value;
      return true;
    }
  }
  return false;
}

bool parse_choice(const char* value, DisplayChoice& out) {
  return parse_name<DisplayChoice>(value,
                                   {{"auto", DisplayChoice::automatic},
                                    {"terminal", DisplayChoice::terminal},
                                    {"window", DisplayChoice::window},
                                    {"headless", DisplayChoice::headless}},
                                   out);
}

bool parse_picture(const char* value, PictureChoice& out) {
  return parse_name<PictureChoice>(value,
                                   {{"auto", PictureChoice::automatic},
                                    {"symbols", PictureChoice::symbols},
                                    {"sixel", PictureChoice::sixel},
                                    {"kitty", PictureChoice::kitty}},
                                   out);
}

bool parse_yes_no(const char* value, bool& out) {
  return parse_name<bool>(value, {{"yes", true}, {"no", false}}, out);
}

bool parse_adapter(const char* value, Adapter& out) {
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

bool parse_phosphor(const char* value, Phosphor& out) {
  for (Phosphor p : {Phosphor::green, Phosphor::amber, Phosphor::white}) {
    if (same_name(value, phosphor_name(p))) {
      out = p;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<DiskGeometry>> parse_disks(const std::string& value) {
  std::vector<DiskGeometry> disks;
  int count = 0;
  if (parse_number<int>(value, count, 0, 255)) {
    disks.assign(static_cast<size_t>(count), default_geometry());
    return disks;
  }
  std::string_view rest = value;
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    size_t s1 = item.find('/');
    size_t s2 = s1 == std::string_view::npos ? s1 : item.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return std::nullopt;
    DiskGeometry d;
    if (!parse_number<int>(item.substr(0, s1), d.cylinders, 1, 1024) ||
        !parse_number<int>(item.substr(s1 + 1, s2 - s1 - 1), d.heads, 1, 255) ||
        !parse_number<int>(item.substr(s2 + 1), d.sectors, 1, 63))
      return std::nullopt;
    disks.push_back(d);
    if (comma != std::string_view::npos && rest.empty()) return std::nullopt;
  }
  if (disks.empty() || disks.size() > 255) return std::nullopt;
  return disks;
}

std::vector<DiskGeometry> host_disks() {
  std::vector<DiskGeometry> disks;
  std::error_code ec;
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/block", ec)) {
    std::string name = entry.path().filename();
    // Whole disks only: no loop, RAM, optical or mapper devices.
    if (name.starts_with("loop") || name.starts_with("ram") || name.starts_with("zram") ||
        name.starts_with("dm-") || name.starts_with("sr") || name.starts_with("md") ||
        name.starts_with("fd") || name.starts_with("nbd"))
      continue;
    names.push_back(entry.path());
  }
  std::sort(names.begin(), names.end());
  for (const auto& path : names) {
    std::ifstream in(path / "size");
    unsigned long long sectors512 = 0;
    if (!(in >> sectors512) || sectors512 == 0) continue;
    unsigned long long cylinders = sectors512 / (255ULL * 63ULL);
    if (cylinders < 1) cylinders = 1;
    if (cylinders > 1024) cylinders = 1024;
    disks.push_back({static_cast<int>(cylinders), 255, 63, 0});
    if (disks.size() == 255) break;
  }
  return disks;
}

std::optional<Settings> read_settings(const std::function<const char*(const char*)>& getenv,
                                      std::string& error) {
  Settings s;
  // The value of a setting, nullptr where it is unset or empty; bad() names
  // the setting read last.
  const char* name = nullptr;
  auto get = [&](const char* setting) -> const char* {
    name = setting;
    const char* v = getenv(setting);
    return v && *v ? v : nullptr;
  };
  auto bad = [&](const char* value, const char* takes) {
    error = std::string(name) + "=" + printable(value) + " is not valid; it takes " + takes;
    return std::nullopt;
  };
  if (const char* v = get("DOSPC_DISPLAY"); v && !parse_choice(v, s.display))
    return bad(v, "auto, terminal, window or headless");
  if (const char* v = get("DOSPC_ADAPTER"); v && !parse_adapter(v, s.adapter))
    return bad(v, "cga, mcga, ega, ega64, egamono, herc, att400, vga, pc3270, mda or none");
  if (const char* v = get("DOSPC_MOUSE");
      v && !parse_name<bool>(v, {{"present", true}, {"none", false}}, s.mouse_present))
    return bad(v, "present or none");
  if (const char* v = get("DOSPC_HEAP"); v && !parse_number<uint32_t>(v, s.heap, 0, 655360))
    return bad(v, "a number of bytes from 0 to 655360");
  if (const char* v = get("DOSPC_DISKS")) {
    s.disks = parse_disks(v);
    if (!s.disks)
      return bad(v, "a count from 0 to 255, or a comma list of cylinders/heads/sectors such as "
                    "1024/16/63,615/4/17 (cylinders 1-1024, heads 1-255, sectors 1-63)");
  }
  if (const char* v = get("DOSPC_PRINTER")) {
    s.printer = v;
    if (s.printer == "|") return bad(v, "a file or device path, or |command");
  }
  if (const char* v = get("DOSPC_INPUT")) s.input = v;
  if (const char* v = get("DOSPC_SNAPSHOT")) s.snapshot = v;
  if (const char* v = get("DOSPC_TRACE")) s.trace = v;
  if (const char* v = get("DOSPC_SCALE"); v && !parse_number<int>(v, s.scale, 1, 16))
    return bad(v, "a whole magnification from 1 to 16");
  if (const char* v = get("DOSPC_PHOSPHOR"); v && !parse_phosphor(v, s.phosphor))
    return bad(v, "green, amber or white");
  if (const char* v = get("DOSPC_TEXT_PNG"); v && !parse_yes_no(v, s.text_png))
    return bad(v, "yes or no");
  if (const char* v = get("DOSPC_WINDOW_KEEP"); v && !parse_yes_no(v, s.window_keep))
    return bad(v, "yes or no");
  if (const char* v = get("DOSPC_PICTURE"); v && !parse_picture(v, s.picture))
    return bad(v, "auto, symbols, sixel or kitty");
  return s;
}

}  // namespace dospc
