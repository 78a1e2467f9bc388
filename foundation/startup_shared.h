// What every composition root does the same way (startup.cpp chooses the
// native hosts, startup_web.cpp the page's): the machine built from the
// settings, the trace opened, and the platform's end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/settings.h"
#include "machine/machine.h"

namespace dospc {

// The machine of the settings: adapter, phosphor, mouse, heap, disks (the
// settings' own, else host_disks), printer target. Virtual time for the
// headless host, the real clock otherwise.
std::unique_ptr<Machine> make_machine(const Settings& s, bool virtual_time);
// The machine of the settings with the given disks.
std::unique_ptr<Machine> make_machine(const Settings& s, bool virtual_time,
                                      std::vector<DiskGeometry> disks);

// Opens the trace file of the settings, if any (an old one truncated).
// Returns false with the message in error when it cannot be created.
bool open_trace(const Settings& s, Machine& m, std::string& error);

// Says error on standard error; returns the exit code of a refused start.
std::optional<int> refuse_start(const std::string& error);

}  // namespace dospc
