#include "spheretrace/real_lanes.h"

namespace spheretrace {
namespace {

bool processor_has_lanes() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // may run before the library's own initialisation
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool g_lanes_in_use = processor_has_lanes();

}  // namespace

bool lanes_in_use() { return g_lanes_in_use; }

void set_lanes_in_use(bool on) { g_lanes_in_use = on && processor_has_lanes(); }

}  // namespace spheretrace
