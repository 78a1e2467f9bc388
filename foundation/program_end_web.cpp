// How a program ends in the web page's build, which has no C++ exceptions:
// with them the module was a third larger and slower (every call in a
// function with a cleanup went out through the page's script and back), and
// Asyncify had to prepare nearly every function for sleeping. Here
// program_exit ends the program where it is called: the exit steps run, the
// platform ends, the page is told, and the module leaves the program's
// stack without returning into it (web_end). The program's frames left
// behind hold only memory (strings and vectors), never an open file or a
// state the end still reads; the module runs one program and the page
// makes a new one for the next.
#include "foundation/runtime.h"

#include <optional>

#include "foundation/platform.h"
#include "foundation/startup.h"
#include "host/web/web_host.h"

namespace dospc {

// A step that ends the program runs the steps after it itself (its
// program_exit does not return here): every step still runs once, and the
// code is the last one given, as on the native hosts.
int run_exit_steps(int code) {
  for (ExitStep step; take_exit_step(step);) step();
  return code;
}

void program_end_begins(int code) { web_end_begins(code); }

void program_exit(int code) {
  program_end_begins(code);
  code = run_exit_steps(code);
  platform_end(code);
  web_end(code);
}

int run_program(void (*main_block)()) {
  if (std::optional<int> start_failure = platform_start()) return *start_failure;
  main_block();
  program_exit(0);
}

}  // namespace dospc
