#include "cursoredit/cursoredit.h"
#include "foundation/gfxdrivers.h"
#include "foundation/runtime.h"

// The texts register_builtin_drivers reports a refused image with: the
// program's own.
const dospc::GfxDriverTexts& dospc::gfxdriver_texts() { return cursoredit::driver_texts; }

namespace {

// The mouse module's start-up step runs before the main block, as a unit's
// initialisation ran before the program.
void program() {
  cursoredit::init_mouse();
  cursoredit::cursoredit_main();
}

}  // namespace

int main() { return dospc::run_program(program); }
