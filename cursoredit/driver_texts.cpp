// cursoredit's names of the built-in graphics drivers and its message for
// a refused driver image ("name: Treiber nicht gefunden!").
#include "foundation/gfxdrivers.h"

namespace dospc {

const GfxDriverTexts& gfxdriver_texts() {
  static const GfxDriverTexts texts{{"CGA", "EGA/VGA", "Herc", "AT&T", "PC 3270"},
                                    ": Treiber nicht gefunden!"};
  return texts;
}

}  // namespace dospc
