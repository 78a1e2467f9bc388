// Signal handlers of a host, installed while the host runs and given back
// at its end. The terminating signals (SIGTERM, SIGINT, SIGHUP) end the
// program through its exit steps: the first one is only noted, and the host
// ends the program at its next poll with exit code 128 + signal; a second
// one (a program that never polls) ends the process at once.
//
// No handler restarts an interrupted system call: a read or poll that
// blocks fails with EINTR when a signal comes, so that the host looks at
// caught() again instead of waiting on.
#pragma once

#include <signal.h>

#include <cstddef>

namespace dospc {

// Handlers of a few signals; the handlers found before come back at
// restore() or at the end, whichever comes first.
class SignalHandlers {
 public:
  SignalHandlers() = default;
  ~SignalHandlers() { restore(); }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  // Installs handler for sig (no SA_RESTART, nothing blocked), keeping the
  // handler it replaces. At most kMaxSignals signals.
  void install(int sig, void (*handler)(int));
  // Gives back the handlers found before, in the order installed; later
  // calls do nothing.
  void restore();

  static constexpr std::size_t kMaxSignals = 8;

 private:
  int signals_[kMaxSignals] = {};
  struct sigaction old_actions_[kMaxSignals] = {};
  std::size_t count_ = 0;
};

// The terminating signals, caught from construction to restore() or the
// end. Only one object at a time: the signal that came is kept for the
// whole process.
class TerminationSignals {
 public:
  // Ends the process at a second signal; runs inside the signal handler, so
  // it must be async-signal-safe.
  using EndNow = void (*)(int sig);

  // Forgets any signal caught before. end_now defaults to the signal's own
  // default action.
  explicit TerminationSignals(EndNow end_now = end_by_default);

  // The terminating signal that came, 0 while none did.
  int caught() const;
  // Gives back the handlers found before; later calls do nothing.
  void restore() { handlers_.restore(); }

  // Lets sig take its default course, from inside its handler: it is
  // delivered when the handler returns. Async-signal-safe.
  static void end_by_default(int sig);

 private:
  SignalHandlers handlers_;
};

}  // namespace dospc
