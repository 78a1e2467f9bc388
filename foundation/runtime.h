// The run time every program stands on: how a program starts and ends, the
// run-time error stop, exit steps and the dynamic-memory count.
//
// Every end of a program goes through program_exit (directly, or by a
// run-time error, the Ctrl-Break stop or a stop demanded by the host). The
// installed exit steps then run in reverse order of installation, the host
// shows the last screen and the process ends with the exit code.
#pragma once

#include <cstdint>
#include <string_view>

namespace dospc {

// Thrown by program_exit and caught by run_program; programs never catch it.
// (The web page's build has no exceptions: there program_exit ends the
// program where it is called, program_end_web.cpp.)
struct ProgramEnd {
  int code;
};

// Starts the platform from the environment's settings, runs main_block and
// ends the program. Returns the process exit code: the program's, 2 when a
// platform setting is bad (reported on standard error with its name), or 3
// when main_block throws a std::exception, a fault of the platform (its
// message said on standard error).
int run_program(void (*main_block)());

// Ends the program with the exit code. Output is flushed, exit steps run.
[[noreturn]] void program_exit(int code);

// The end of the program with the exit code has begun: runtime_error's
// message, then program_exit's steps. Natively nothing changes; the web
// page's host gives the browser no turn from here on, since the end runs
// where it was called, in the program's frames (program_end_web.cpp).
void program_end_begins(int code);

// Stops the program with a run-time error: writes "Runtime error N at
// WHERE." on the console and ends with exit code N. `where` names the
// operation that failed.
[[noreturn]] void runtime_error(int code, std::string_view where);

// Run-time error numbers the programs rely on.
namespace rte {
constexpr int kReadShort = 100, kWriteShort = 101, kInvalidNumber = 106;
constexpr int kDivisionByZero = 200, kHeapOverflow = 203, kRealOverflow = 205;
constexpr int kInvalidFloatOp = 207;
}  // namespace rte

// Installs a step to run at every end of the program; steps run last
// installed first. A step may itself end the program; the steps not yet run
// still run.
using ExitStep = void (*)();
void install_exit_step(ExitStep step);

// Free bytes of dynamic memory, all pieces together.
uint32_t heap_available();
// Allocates a block of dynamic memory. Stops with run-time error 203 when
// not enough is free. The block is not initialised.
void* heap_get(uint32_t size);
// Gives a block from heap_get back; size must be the size it was got with.
void heap_release(void* block, uint32_t size);

// Runs the installed exit steps and forgets them; returns the final code.
// For run_program and tests.
int run_exit_steps(int code);
// Takes the exit step to run next (the last installed) out of the list; false
// when none is left. For run_exit_steps, which each build's end has its own of.
bool take_exit_step(ExitStep& step);

}  // namespace dospc
