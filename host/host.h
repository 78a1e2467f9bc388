// What every host does: show the machine and feed it input. Hosts hold no
// program state; the machine is the single source of truth. The platform
// layer calls the host whenever a program polls, waits or writes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "machine/machine.h"

namespace dospc {

// Exit code when the display a host shows the machine on went away (the X
// server ended): that of a hangup (128 + SIGHUP), as for a terminal that
// went away.
inline constexpr int kDisplayLostExitCode = 129;

class Host {
 public:
  virtual ~Host() = default;

  // Takes waiting input (keys, mouse, Ctrl-Break) into the machine. Returns
  // an exit code when the host wants the program ended (input used up,
  // a terminating signal); the platform then ends it with that code.
  virtual std::optional<int> pump(Machine& m) = 0;
  // The program polled and found nothing: let a moment pass (one virtual
  // millisecond, or a short real sleep), then take input as pump() does.
  virtual std::optional<int> idle(Machine& m) = 0;
  // Lets ms milliseconds pass, taking input meanwhile.
  virtual std::optional<int> delay(Machine& m, uint32_t ms) = 0;
  // Shows the machine if it changed. Called after output; the host may
  // throttle. Never changes the machine.
  virtual void present(const Machine& m) = 0;
  // The keyboard's interrupt while the program computes and writes: keys
  // (and Ctrl-Break) that arrived meanwhile go into the buffer, as the
  // hardware put them there at any time. Unlike pump() it carries out no
  // script line. Returns an exit code when the host wants the program ended.
  virtual std::optional<int> keyboard_interrupt(Machine&) { return std::nullopt; }
  // Character 7 was written.
  virtual void beep(const Machine&) {}
  // Something the person must know now, while the program runs (the
  // printer waits for a reader, say): one line, without "dospc: ". Said on
  // standard error; a host that draws the screen on the terminal shows it
  // where it does not spoil the screen instead.
  virtual void tell(const Machine&, const std::string& message) {
    std::fprintf(stderr, "dospc: %s\n", message.c_str());
  }
  // The program has ended with code, its exit steps done: show the last
  // screen, write the final snapshot, give the terminal back.
  virtual void finish(Machine& m, int code) = 0;
};

}  // namespace dospc
