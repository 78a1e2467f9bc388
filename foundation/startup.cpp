#include "foundation/startup.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/platform.h"
#include "foundation/printer_target.h"
#include "foundation/settings.h"
#include "host/headless/headless.h"
#include "host/printable.h"
#include "host/terminal/terminal.h"
#include "host/window/window.h"

namespace dospc {
namespace {

bool use_headless(DisplayChoice choice) {
  if (choice == DisplayChoice::headless) return true;
  if (choice == DisplayChoice::automatic) return !::isatty(0);
  return false;
}

std::optional<PictureProtocol> picture_protocol(PictureChoice c) {
  switch (c) {
    case PictureChoice::symbols: return PictureProtocol::symbols;
    case PictureChoice::sixel: return PictureProtocol::sixel;
    case PictureChoice::kitty: return PictureProtocol::kitty;
    case PictureChoice::automatic: break;
  }
  return std::nullopt;
}

std::unique_ptr<Host> make_host(const Settings& s, std::string& error) {
  if (use_headless(s.display)) {
    HeadlessOptions options;
    options.script_path = s.input;
    options.snapshot_dir = s.snapshot;
    options.text_png = s.text_png;
    return make_headless_host(options, error);
  }
  if (s.display == DisplayChoice::window) {
    WindowOptions options;
    options.scale = s.scale;
    options.snapshot_dir = s.snapshot;
    options.adapter = s.adapter;
    options.keep_last_screen = s.window_keep;
    return make_window_host(options, error);
  }
  TerminalOptions options;
  options.allow_window = s.display == DisplayChoice::automatic;
  options.picture = picture_protocol(s.picture);
  options.scale = s.scale;
  return make_terminal_host(options, error);
}

std::unique_ptr<Machine> make_machine(const Settings& s, bool virtual_time) {
  auto m = std::make_unique<Machine>(virtual_time);
  m->video.adapter = s.adapter;
  m->video.phosphor = s.phosphor;
  m->mouse_driver.installed = s.mouse_present;
  m->heap = Heap(s.heap);
  m->disks = s.disks ? *s.disks : host_disks();
  m->printer.attach(make_printer_sink(s.printer));
  return m;
}

// The trace file is opened (and an old one truncated) last, once every
// other setting and the input script were found usable.
bool open_trace(const Settings& s, Machine& m, std::string& error) {
  if (s.trace.empty() || m.trace.open(s.trace)) return true;
  error = "DOSPC_TRACE=" + printable(s.trace) + ": cannot create the trace file: " +
          std::strerror(errno);
  return false;
}

std::optional<int> fail(const std::string& error) {
  std::fprintf(stderr, "dospc: %s\n", error.c_str());
  return 2;
}

}  // namespace

std::optional<int> platform_start() {
  // A closed pipe on standard output (or the printer's) is a failed write
  // that is told, not a death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  std::optional<Settings> s = read_settings(std::getenv, error);
  if (!s) return fail(error);
  if (!s->snapshot.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(s->snapshot, ec);
    if (!ec && !std::filesystem::is_directory(s->snapshot))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
      return fail("DOSPC_SNAPSHOT=" + printable(s->snapshot) +
                  ": cannot create the folder: " + ec.message());
  }
  std::unique_ptr<Machine> m = make_machine(*s, use_headless(s->display));
  std::unique_ptr<Host> h = make_host(*s, error);
  if (!h) return fail(error);
  if (!open_trace(*s, *m, error)) {
    h.reset();  // the terminal is given back before the message
    return fail(error);
  }
  platform_set(std::move(m), std::move(h));
  return std::nullopt;
}

void platform_end(int code) {
  Machine& m = machine();
  m.printer.flush();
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
