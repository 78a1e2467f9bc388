/*
 * Starts the native platform. It reads the settings from the process environment, makes the
 * snapshot folder, builds the machine and a headless, window or terminal host, and opens the
 * trace, then hands machine and host to the platform. Any failure returns through refuse_start,
 * with an existing host dropped first. Success returns nullopt and the program runs.
 */
#include "foundation/startup.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "foundation/platform.h"
#include "foundation/settings.h"
#include "foundation/startup_shared.h"
#include "host/headless/headless.h"
#include "host/printable.h"
#include "host/terminal/terminal.h"
#include "host/window/window.h"

namespace dospc {
namespace {

bool use_headless(DisplayChoice choice) {
  if (choice == DisplayChoice::headless) return true;
  // Automatic means headless when standard input (descriptor 0) is not a terminal.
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
  // Automatic leaves the protocol unset in the terminal options.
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
  // Only an automatic display lets the terminal host use a window.
  options.allow_window = s.display == DisplayChoice::automatic;
  options.picture = picture_protocol(s.picture);
  options.scale = s.scale;
  options.snapshot_dir = s.snapshot;
  return make_terminal_host(options, error);
}

}  // namespace

std::optional<int> platform_start() {
  // A closed pipe on standard output (or the printer's) is a failed write
  // that is told, not a death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  std::optional<Settings> s = read_settings(std::getenv, error);
  if (!s) return refuse_start(error);
  if (!s->snapshot.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(s->snapshot, ec);
    // A path that exists as a file can leave create_directories without an error, so the type
    // check turns it into ENOTDIR.
    if (!ec && !std::filesystem::is_directory(s->snapshot))
      ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
      return refuse_start("DOSPC_SNAPSHOT=" + printable(s->snapshot) +
                          ": cannot create the folder: " + ec.message());
  }
  // Virtual time only for the headless host, as use_headless decides for both machine and host.
  std::unique_ptr<Machine> m = make_machine(*s, use_headless(s->display));
  std::unique_ptr<Host> h = make_host(*s, error);
  if (!h) return refuse_start(error);
  // The trace comes after every other check, so a refused start leaves an earlier trace as it was.
  if (!open_trace(*s, *m, error)) {
    h.reset();  // the terminal is given back before the message
    return refuse_start(error);
  }
  // Machine and host move into the platform, and from then on machine() reaches them.
  platform_set(std::move(m), std::move(h));
  return std::nullopt;
}

}  // namespace dospc
