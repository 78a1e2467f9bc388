// How a program ends on the native hosts: program_exit throws ProgramEnd
// up through the program's frames to run_program, which runs the exit
// steps and ends the platform. (The web page's build has its own end,
// program_end_web.cpp.)
#include "foundation/runtime.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "foundation/platform.h"
#include "foundation/startup.h"

namespace dospc {

int run_exit_steps(int code) {
  for (ExitStep step; take_exit_step(step);) {
    try {
      step();
    } catch (const ProgramEnd& end) {
      code = end.code;
    }
  }
  return code;
}

void program_end_begins(int) {}

void program_exit(int code) { throw ProgramEnd{code}; }

int run_program(void (*main_block)()) {
  std::optional<int> start_failure = platform_start();
  if (start_failure) return *start_failure;
  int code = 0;
  try {
    main_block();
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (const std::exception& e) {
    // A fault of our own, not of the program: say so and still give the
    // terminal back.
    std::fprintf(stderr, "dospc: internal error: %s\n", e.what());
    code = 3;
  }
  code = run_exit_steps(code);
  platform_end(code);
  return code;
}

}  // namespace dospc
