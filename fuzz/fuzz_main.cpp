// The libFuzzer program of one target, chosen by DOSPC_FUZZ_TARGET.
#include "fuzz/targets.h"

static const dospc::fuzz::Target* const g_target = dospc::fuzz::find_target(DOSPC_FUZZ_TARGET);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (!g_target) dospc::fuzz::broken("no target " DOSPC_FUZZ_TARGET);
  g_target->run(data, size);
  return 0;
}
