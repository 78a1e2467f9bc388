/*
 * Keeps the one machine and host in two file-level owners that platform_set replaces together,
 * also resetting the console's input and the exit steps. machine() and host() abort when unset.
 * The pump, idle and delay wrappers forward to the host and end the program with any code it
 * returns.
 */
#include "foundation/platform.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/runtime.h"

namespace dospc {
namespace {

std::unique_ptr<Machine> g_machine;
std::unique_ptr<Host> g_host;

// The host returns a code only when it wants the program ended; no code means carry on.
void end_if_demanded(std::optional<int> code) {
  if (code) program_exit(*code);
}

}  // namespace

void exit_steps_reset();

void platform_set(std::unique_ptr<Machine> m, std::unique_ptr<Host> h) {
  if (m) {
    // The console starts with the attribute under the cursor, bit 7 cleared.
    uint8_t under_cursor = m->text.at(m->text.cursor_col, m->text.cursor_row).attr;
    m->console.attribute = m->console.start_attribute = under_cursor & 0x7F;
  }
  g_machine = std::move(m);
  g_host = std::move(h);
  console_reset();
  exit_steps_reset();
}

void platform_finish(int code) {
  // The host finishes only when both exist, but both owners are released either way.
  if (g_host && g_machine) g_host->finish(*g_machine, code);
  g_host.reset();
  g_machine.reset();
}

bool platform_running() { return g_machine && g_host; }

Machine& machine() {
  if (!g_machine) {
    std::fputs("dospc: platform used before start-up\n", stderr);
    std::abort();
  }
  return *g_machine;
}

Host& host() {
  if (!g_host) {
    std::fputs("dospc: platform used before start-up\n", stderr);
    std::abort();
  }
  return *g_host;
}

void platform_pump() { end_if_demanded(host().pump(machine())); }
void platform_idle() {
  // A program that waits may not trace again for long; its last polls
  // should be in the file meanwhile.
  machine().trace.write_due();
  end_if_demanded(host().idle(machine()));
}
void platform_delay(uint32_t ms) { end_if_demanded(host().delay(machine(), ms)); }
void platform_present() { host().present(machine()); }

void platform_tell(const std::string& message) {
  if (platform_running()) host().tell(machine(), message);
  else std::fprintf(stderr, "dospc: %s\n", message.c_str());
}

bool platform_may_wait() {
  // With no platform running there is nothing to interrupt, so waiting may go on.
  if (!platform_running()) return true;
  // A code from the keyboard interrupt means the host wants the program ended.
  bool ending = host().keyboard_interrupt(machine()).has_value();
  return !ending && !machine().keyboard.break_pending();
}

}  // namespace dospc
