/*
 * Adapter names and the suffix cursoredit prints when a driver image is refused.
 */
#include "cursoredit/cursoredit.h"

namespace cursoredit {

const dospc::GfxDriverTexts driver_texts{{"CGA", "EGA/VGA", "Herc", "AT&T", "PC 3270"},
                                         ": Treiber nicht gefunden!"};

}  // namespace cursoredit
