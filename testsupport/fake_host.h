// A host for unit tests: input is whatever the test put into the machine's
// keyboard; time is virtual; a program that waits with nothing to read is
// ended with exit code 124 after 10 virtual seconds, so no test can hang.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/platform.h"
#include "foundation/runtime.h"
#include "host/host.h"

namespace dospc::testing {

class FakeHost : public Host {
 public:
  std::optional<int> pump(Machine& m) override;
  std::optional<int> idle(Machine& m) override;
  std::optional<int> delay(Machine& m, uint32_t ms) override;
  void present(const Machine&) override { ++presents; }
  std::optional<int> keyboard_interrupt(Machine& m) override {
    if (on_interrupt) on_interrupt(m);
    return std::nullopt;
  }
  void beep(const Machine&) override { ++beeps; }
  void finish(Machine&, int code) override { finished_code = code; }

  int beeps = 0;
  int presents = 0;
  int finished_code = -1;
  // Called on every pump, so a test can feed input at a later poll.
  std::function<void(Machine&)> on_pump;
  // Called at every output, as the keyboard interrupt.
  std::function<void(Machine&)> on_interrupt;

 private:
  uint64_t idle_ms_ = 0;
};

// Installs a fresh machine and a FakeHost as the running platform.
FakeHost& install_fake_platform();

// Runs body as a program would run and returns its exit code (0 when body
// returns), after the exit steps.
int run_as_program(const std::function<void()>& body);

// Types CP437 text into the keyboard as BIOS keys ('\r' is Enter).
void type_keys(std::string_view text);

// The text of screen row (1-based), trailing blanks removed, as CP437 bytes.
std::string screen_row(int row);

}  // namespace dospc::testing
