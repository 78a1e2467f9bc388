#include "foundation/startup_shared.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/platform.h"
#include "foundation/printer_target.h"
#include "foundation/startup.h"
#include "host/printable.h"

namespace dospc {

std::unique_ptr<Machine> make_machine(const Settings& s, bool virtual_time,
                                      std::vector<DiskGeometry> disks) {
  auto m = std::make_unique<Machine>(virtual_time);
  m->video.adapter = s.adapter;
  m->bios_video_mode = text_bios_mode(s.adapter);
  m->video.phosphor = s.phosphor;
  m->mouse_driver.installed = s.mouse_present;
  m->heap = Heap(s.heap);
  m->disks = std::move(disks);
  m->printer.attach(make_printer_sink(s.printer, {platform_tell, platform_may_wait}));
  return m;
}

std::unique_ptr<Machine> make_machine(const Settings& s, bool virtual_time) {
  return make_machine(s, virtual_time, s.disks ? *s.disks : host_disks());
}

// The trace file is opened (and an old one truncated) last, once every
// other setting and the input script were found usable.
bool open_trace(const Settings& s, Machine& m, std::string& error) {
  if (s.trace.empty() || m.trace.open(s.trace)) return true;
  error = "DOSPC_TRACE=" + printable(s.trace) + ": cannot create the trace file: " +
          std::strerror(errno);
  return false;
}

std::optional<int> refuse_start(const std::string& error) {
  std::fprintf(stderr, "dospc: %s\n", error.c_str());
  return 2;
}

void platform_end(int code) {
  Machine& m = machine();
  m.printer.end_job();  // a job without its form feed ends with the program
  if (uint64_t bytes = m.printer.take_unreported())
    m.trace_event("print", {trace_num("bytes", static_cast<long long>(bytes))});
  m.trace_event("exit", {trace_num("code", code)});
  m.trace.close();
  std::string trace_failure;
  if (!m.trace.failure().empty())
    trace_failure = "the trace DOSPC_TRACE=" + printable(m.trace.path()) +
                    " could not be written: " + m.trace.failure() +
                    "; the events from there on were dropped";
  platform_finish(code);
  // Told after the host has given the terminal back, like the printer's.
  if (!trace_failure.empty()) std::fprintf(stderr, "dospc: %s\n", trace_failure.c_str());
}

}  // namespace dospc
