// The composition root of the web page: the settings come from the page's
// query (handed to the module as its environment), and the one host is the
// page's.
#include <cstdlib>

#include "foundation/platform.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "foundation/startup_shared.h"
#include "host/web/web_host.h"

namespace dospc {
namespace {

// The browser shows no disks of the computer; the page's PC has one of a
// common size unless DOSPC_DISKS says otherwise.
std::vector<DiskGeometry> page_disks() { return {DiskGeometry{1024, 16, 63, 0}}; }

}  // namespace

std::optional<int> platform_start() {
  std::string error;
  std::optional<Settings> s = read_settings(std::getenv, error);
  if (!s) return refuse_start(error);
  std::unique_ptr<Machine> m = make_machine(*s, false, s->disks ? *s->disks : page_disks());
  std::unique_ptr<Host> h = make_web_host();
  if (!open_trace(*s, *m, error)) return refuse_start(error);
  platform_set(std::move(m), std::move(h));
  return std::nullopt;
}

}  // namespace dospc
