// The platform settings: any values for the variables, each refused with its
// name or taken within its range.
//
// Input: the values of the variables in the order of kSettingNames,
// separated by NUL bytes; a missing or empty one is unset. The whole input
// is also one DOSPC_DISKS value.
#include <string>
#include <vector>

#include "foundation/settings.h"
#include "fuzz/targets.h"

namespace dospc::fuzz {
namespace {

void expect_disks_in_range(const std::vector<DiskGeometry>& disks) {
  expect(disks.size() <= 255, "at most 255 disks");
  for (const DiskGeometry& d : disks)
    expect(d.cylinders >= 1 && d.cylinders <= 1024 && d.heads >= 1 && d.heads <= 255 && d.sectors >= 1 &&
               d.sectors <= 63,
           "a disk geometry within the BIOS's range");
}

}  // namespace

void fuzz_settings(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values(1);
  for (char c : text) {
    if (c == '\0') values.emplace_back();
    else values.back() += c;
  }
  auto getenv = [&](const char* name) -> const char* {
    for (std::size_t i = 0; i < kSettingNames.size() && i < values.size(); ++i)
      if (std::string_view(kSettingNames[i]) == name) return values[i].empty() ? nullptr : values[i].c_str();
    return nullptr;
  };
  std::string error;
  if (std::optional<Settings> s = read_settings(getenv, error)) {
    expect(s->heap <= 655360, "the heap within 640 KB");
    expect(s->scale >= 0 && s->scale <= 16, "the scale from 1 to 16, or fitted");
    if (s->disks) expect_disks_in_range(*s->disks);
  } else {
    expect(error.starts_with("DOSPC_") && error.find(" takes ") != std::string::npos,
           "a refused setting names its variable and the values it takes");
  }
  if (auto disks = parse_disks(text)) expect_disks_in_range(*disks);
}

}  // namespace dospc::fuzz
