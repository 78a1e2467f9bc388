#include "host/termination_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace dospc {
namespace {

void (*current_handler(int sig))(int) {
  struct sigaction now {};
  ::sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

void ignore_signal(int) {}

// The hosts wait in read and poll and rely on the signal to end the wait:
// the signal is noted, and the blocking call fails with EINTR instead of
// being restarted. At the end the handlers found before are back.
TEST(TerminationSignals, SignalIsNotedAndEndsABlockingRead) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ::sigaction(sig, &ignore, &before);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
      TerminationSignals signals(ignore_signal);  // later signals must not end the tests
      EXPECT_EQ(signals.caught(), 0);
      const pthread_t reader = ::pthread_self();
      std::atomic<bool> read_ended = false;
      // Sent again until the read has ended (one that comes before the read
      // begins leaves it waiting); after two seconds a byte ends a read that
      // the signals only restart.
      std::thread sender([&] {
        for (int tries = 0; !read_ended; ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          if (tries == 100) {
            EXPECT_EQ(::write(fds[1], "x", 1), 1);
          }
          ::pthread_kill(reader, sig);
        }
      });
      char c;
      ssize_t n = ::read(fds[0], &c, 1);
      const int err = errno;
      read_ended = true;
      sender.join();
      EXPECT_EQ(n, -1);
      EXPECT_EQ(err, EINTR);
      EXPECT_EQ(signals.caught(), sig);
    }
    EXPECT_EQ(current_handler(sig), SIG_IGN);
    ::sigaction(sig, &before, nullptr);
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

TEST(SignalHandlers, RestoreGivesBackTheHandlersFoundBeforeOnce) {
  struct sigaction before {};
  ::sigaction(SIGWINCH, nullptr, &before);
  SignalHandlers handlers;
  handlers.install(SIGWINCH, ignore_signal);
  EXPECT_EQ(current_handler(SIGWINCH), ignore_signal);
  handlers.restore();
  EXPECT_EQ(current_handler(SIGWINCH), before.sa_handler);
  // A handler set after the restore is not undone by a second one or by the end.
  ::signal(SIGWINCH, ignore_signal);
  handlers.restore();
  EXPECT_EQ(current_handler(SIGWINCH), ignore_signal);
  ::sigaction(SIGWINCH, &before, nullptr);
}

}  // namespace
}  // namespace dospc
