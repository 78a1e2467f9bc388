/*
 * Forks a child that runs body under a file size limit and sends its returned text back through a
 * pipe. The parent reads to end of file, then reaps the child.
 */
#include "testsupport/file_size_limit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "machine/write_all.h"

namespace dospc::testing {

std::string with_file_size_limit(long max_bytes, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "child not started";
  pid_t pid = ::fork();
  if (pid < 0) return "child not started";
  if (pid == 0) {
    ::close(fds[0]);
    rlimit limit{static_cast<rlim_t>(max_bytes), static_cast<rlim_t>(max_bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // With the signal ignored, a write past the limit fails instead of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    write_all(fds[1], body());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buf[4096];
  // Reads interrupted by signals are retried; other read errors stop reading and keep what was
  // read.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n > 0) said.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal or exiting nonzero is reported with whatever it had already sent.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child ended abnormally: " + said;
  return said;
}

}  // namespace dospc::testing
