// spheretrace's display names of its five built-in graphics drivers and its
// message for a refused driver image: the line reads name, blank, colon
// ("ATT : Treiber nicht gefunden!").
#pragma once

#include "foundation/gfxdrivers.h"

namespace spheretrace {

const dospc::GfxDriverTexts& driver_texts();

}  // namespace spheretrace
