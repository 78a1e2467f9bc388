#include "cursoredit/cursoredit.h"
#include "foundation/runtime.h"

namespace {

// The mouse module's start-up step runs before the main block, as a unit's
// initialisation ran before the program.
void program() {
  cursoredit::init_mouse();
  cursoredit::cursoredit_main();
}

}  // namespace

int main() { return dospc::run_program(program); }
