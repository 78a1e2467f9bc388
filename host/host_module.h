// The window (SDL2) and the terminal picture (libchafa) live in host modules:
// shared objects in lib/dospc/ beside the programs' bin folder
// (lib/dospc/dospc_window.so, lib/dospc/dospc_picture.so), opened when a
// program first shows a window or a picture. A program that never does
// loads neither library, and starts as fast as one built without them.
//
// This header is the contract between the programs' loader and the modules:
// each module has one C entry function, `const void* ENTRY(uint32_t abi)`,
// that returns its table of factories, or nullptr when abi is not the
// module's own fingerprint (kHostModuleAbi and the module's own types). The programs reach the modules only through
// the ordinary functions (make_window_host, open_window_view,
// make_picture_renderer, make_sixel_renderer); the tests link the same code
// directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/machine.h"

namespace dospc {

// Both sides of the contract must be built from the same sources; a module
// of another build whose shared types differ is refused rather than used.
// Each module's header adds the sizes of its own types.
constexpr uint32_t kHostModuleAbi = (1u << 24) | ((sizeof(Machine) * 31 + sizeof(Video) * 7) & 0xFFFFFFu);

// Opens the module file from ../lib/dospc/ beside the running program's
// own folder (found through /proc/self/exe, never through the current
// folder or the environment): the same rule for the build folder
// (build/bin, build/lib/dospc) and an installation (PREFIX/bin,
// PREFIX/lib/dospc) and calls its entry function with abi. Returns the
// module's table, or nullptr and sets error to a sentence saying what is
// missing (the file, a library it needs, the entry, or a table of another
// build). A module is opened once and stays loaded until the process ends.
const void* load_host_module(const char* file, const char* entry, uint32_t abi, std::string& error);

// The path the module file is looked for at; empty when the program's own
// path cannot be read.
std::string host_module_path(const char* file);

// Says message ("dospc: " before it) on standard error when the program
// ends, after the host has given the terminal back: for a fallback taken
// while the screen belongs to the program. Each message is said once.
void tell_at_exit(const std::string& message);

}  // namespace dospc
