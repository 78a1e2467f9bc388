/*
 * Builds the five driver display names and the refused-driver message once, returning the same
 * table on every call.
 */
#include "spheretrace/driver_texts.h"

namespace spheretrace {

const dospc::GfxDriverTexts& driver_texts() {
  // Names follow the order of the built-in driver images; the message is appended directly after a
  // name.
  static const dospc::GfxDriverTexts texts{{"CGA", "EGA/VGA", "Hercules", "ATT", "PC3270"},
                                           " : Treiber nicht gefunden!"};
  return texts;
}

}  // namespace spheretrace
