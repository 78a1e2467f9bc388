#include "foundation/runtime.h"
#include "spheretrace/driver_texts.h"
#include "spheretrace/spheretrace.h"

// The graphics driver module asks the program for its texts. Defined here,
// in the executable alone: another graphics program linked into the same
// test binary has its own.
const dospc::GfxDriverTexts& dospc::gfxdriver_texts() { return spheretrace::driver_texts(); }

int main() { return dospc::run_program(spheretrace::spheretrace_main); }
