/*
 * A fixed table of the fuzz targets, looked up by name for the corpus test and the libFuzzer
 * program; broken prints the promise and aborts.
 */
#include "fuzz/targets.h"

#include <cstdio>
#include <cstdlib>

namespace dospc::fuzz {
namespace {

constexpr Target kTargets[] = {
    {"console", fuzz_console},     {"script", fuzz_script},   {"settings", fuzz_settings},
    {"gfxdriver", fuzz_gfxdriver}, {"picture", fuzz_picture}, {"prnview", fuzz_prnview},
    {"terminal_keys", fuzz_terminal_keys},
};

}  // namespace

std::span<const Target> targets() { return kTargets; }

const Target* find_target(std::string_view name) {
  // A linear search; a name that matches no entry gives nullptr.
  for (const Target& t : kTargets)
    if (t.name == name) return &t;
  return nullptr;
}

void broken(const char* what) {
  std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
  std::abort();
}

}  // namespace dospc::fuzz
