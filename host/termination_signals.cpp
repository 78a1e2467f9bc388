/*
 * Keeps the first terminating signal and the function that ends the process at a second one in
 * this unit's globals, where the plain handler on_terminate can reach them. SignalHandlers stores
 * each replaced sigaction in a fixed array so that restore can put it back.
 */
#include "host/termination_signals.h"

#include <cstdlib>

namespace dospc {
namespace {

constexpr int kTerminating[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t g_caught = 0;
TerminationSignals::EndNow g_end_now = TerminationSignals::end_by_default;

void on_terminate(int sig) {
  // The first signal only stores its number. Any later one, while that number is nonzero, calls
  // g_end_now.
  if (g_caught) g_end_now(sig);
  else g_caught = sig;
}

}  // namespace

void SignalHandlers::install(int sig, void (*handler)(int)) {
  if (count_ == kMaxSignals) std::abort();  // a host that needs more: raise kMaxSignals
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  signals_[count_] = sig;
  ::sigaction(sig, &sa, &old_actions_[count_]);
  ++count_;
}

void SignalHandlers::restore() {
  for (std::size_t i = 0; i < count_; ++i) ::sigaction(signals_[i], &old_actions_[i], nullptr);
  count_ = 0;
}

TerminationSignals::TerminationSignals(EndNow end_now) {
  g_caught = 0;
  g_end_now = end_now;
  for (int sig : kTerminating) handlers_.install(sig, on_terminate);
}

int TerminationSignals::caught() const { return g_caught; }

// Resets sig to its default action and raises it again.
void TerminationSignals::end_by_default(int sig) {
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace dospc
