/*
 * Ties the generic image registration and refusal report to the texts each program defines.
 */
#include "foundation/gfxdrivers.h"

#include "foundation/gfxdriver_images.h"

namespace dospc {

void register_builtin_drivers() { register_driver_images(builtin_driver_images(), gfxdriver_texts()); }

void report_missing_driver(std::string_view name) {
  report_refused_driver(name, gfxdriver_texts().message);
}

}  // namespace dospc
