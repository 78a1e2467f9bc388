// Fuzz targets: one entry function for each part of the platform that reads
// outside input. Each takes any bytes, must neither crash nor hang on them,
// and stops (abort) where a promise of the unit is broken. The libFuzzer
// programs (fuzz_NAME, built with DOSPC_FUZZ) call one of them; the test
// binary replays every file of fuzz/corpus/NAME/ through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dospc::fuzz {

using Entry = void (*)(const uint8_t* data, std::size_t size);

struct Target {
  std::string_view name;  // also the folder of its corpus
  Entry run;
};

// Every target, in a fixed order.
std::span<const Target> targets();
// The target of that name, or nullptr.
const Target* find_target(std::string_view name);

// The entry functions.
void fuzz_console(const uint8_t* data, std::size_t size);
void fuzz_script(const uint8_t* data, std::size_t size);
void fuzz_settings(const uint8_t* data, std::size_t size);
void fuzz_gfxdriver(const uint8_t* data, std::size_t size);
void fuzz_picture(const uint8_t* data, std::size_t size);
void fuzz_prnview(const uint8_t* data, std::size_t size);
void fuzz_terminal_keys(const uint8_t* data, std::size_t size);

// Stops the process with the broken promise named; libFuzzer keeps the input.
[[noreturn]] void broken(const char* what);
inline void expect(bool holds, const char* what) {
  if (!holds) broken(what);
}

}  // namespace dospc::fuzz
