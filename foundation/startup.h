// Start-up and end of the platform for run_program: the settings are read,
// the machine is built and the host is chosen, once.
#pragma once

#include <optional>

namespace dospc {

// Reads the settings and starts machine and host. Returns an exit code when
// the program must not start (2 for a bad setting, reported on standard
// error).
std::optional<int> platform_start();
// Flushes the printer, writes the last trace events and lets the host
// finish.
void platform_end(int code);

}  // namespace dospc
