#include "foundation/printer_target.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <string>

#include "host/printable.h"

namespace dospc {
namespace {

// How often a fifo without a reader is tried again.
constexpr long kReaderPollNs = 50'000'000;

class TargetSink : public PrinterSink {
 public:
  TargetSink(std::string target, PrinterWaiting waiting)
      : target_(std::move(target)), waiting_(std::move(waiting)) {
    if (!waiting_.tell)
      waiting_.tell = [](const std::string& message) { std::fprintf(stderr, "dospc: %s\n", message.c_str()); };
    if (!waiting_.keep_waiting) waiting_.keep_waiting = [] { return true; };
  }
  // The failure is told here, at the end of the program, once the host has
  // given the terminal back, so the message is not lost on a full screen.
  ~TargetSink() override {
    close();
    if (failed_)
      std::fprintf(stderr, "dospc: the printer DOSPC_PRINTER=%s could not take the bytes: %s; "
                   "the print-out was dropped from there on\n", printable(target_).c_str(), why_.c_str());
  }

  bool write(const uint8_t* data, std::size_t size) override {
    if (failed_) return false;
    if (!file_) {
      std::string why = open();
      if (!why.empty()) return fail(why.c_str());
    }
    if (std::fwrite(data, 1, size, file_) != size || std::fflush(file_) != 0)
      return fail(std::strerror(errno));
    return true;
  }

 private:
  bool is_pipe() const { return target_.starts_with("|"); }

  // Opens the target; returns why not, or empty.
  std::string open() {
    if (is_pipe()) return start_command() ? "" : std::strerror(errno);
    // Without O_NONBLOCK, opening a fifo that nobody reads would block
    // without a word.
    int fd = open_for_appending(O_NONBLOCK);
    if (fd < 0 && errno == ENXIO && is_fifo()) {
      fd = wait_for_reader();
      if (fd < 0) return "no program read the fifo";
    }
    if (fd < 0) return std::strerror(errno);
    // Writes wait as a printer makes them wait, also for a slow reader.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "ab");
    if (file_) return {};
    std::string why = std::strerror(errno);
    ::close(fd);
    return why;
  }

  // As fopen's "ab" opens: created if missing, every write at the end.
  int open_for_appending(int flags) {
    return ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | flags, 0666);
  }

  bool is_fifo() const {
    struct stat st;
    return ::stat(target_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }

  // A fifo that nobody reads yet is a printer switched off: the program
  // waits for it, as for one, and the person is told once. Returns the
  // open descriptor, or -1 when the waiting was given up.
  int wait_for_reader() {
    waiting_.tell("the printer DOSPC_PRINTER=" + printable(target_) + " waits until a program reads the fifo");
    for (;;) {
      int fd = open_for_appending(O_NONBLOCK);
      if (fd >= 0 || errno != ENXIO) return fd;
      if (!waiting_.keep_waiting()) return -1;
      timespec pause{0, kReaderPollNs};
      ::nanosleep(&pause, nullptr);
    }
  }

  // Starts the command with the shell, its standard input the write end of
  // file_. The program ignores SIGPIPE (a command that goes away must not
  // kill it); the command gets the default back, as it would from a shell,
  // so that a pipeline in it ends the usual way when its reader stops.
  bool start_command() {
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", target_.c_str() + 1, nullptr};
    int failed = ::posix_spawn(&child_, "/bin/sh", &actions, &attr,
                               const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (failed != 0) {
      ::close(fds[1]);
      errno = failed;
      return false;
    }
    file_ = ::fdopen(fds[1], "w");
    if (!file_) {
      int error = errno;
      ::close(fds[1]);
      wait_for_child();
      errno = error;
      return false;
    }
    return true;
  }

  // The command's end as waitpid tells it; -1 when it cannot be had.
  int wait_for_child() {
    int status = 0;
    pid_t got;
    do got = ::waitpid(child_, &status, 0);
    while (got < 0 && errno == EINTR);
    child_ = -1;
    return got < 0 ? -1 : status;
  }

  void close() {
    if (!file_) return;
    std::FILE* file = file_;
    file_ = nullptr;
    if (!is_pipe()) {
      if (std::fclose(file) != 0) fail(std::strerror(errno));
      return;
    }
    // The command sees the end of its input once the pipe is closed.
    std::fclose(file);
    int status = wait_for_child();
    if (status == -1) {
      fail(std::strerror(errno));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      std::string why = "the command ended with exit code " + std::to_string(WEXITSTATUS(status));
      fail(why.c_str());
    } else if (WIFSIGNALED(status)) {
      std::string why = "the command was ended by signal " + std::to_string(WTERMSIG(status));
      fail(why.c_str());
    }
  }

  // Remembers the first failure; the sink takes nothing more.
  bool fail(const char* why) {
    if (!failed_) why_ = why;
    failed_ = true;
    return false;
  }

  std::string target_;
  PrinterWaiting waiting_;
  std::FILE* file_ = nullptr;
  pid_t child_ = -1;  // the printer command, while it runs
  bool failed_ = false;
  std::string why_;
};

}  // namespace

bool is_cups_printer(std::string_view target) { return target == "lp" || target.starts_with("lp:"); }

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& target, PrinterWaiting waiting) {
  if (is_cups_printer(target)) return make_cups_printer(target);
  return std::make_unique<TargetSink>(target, std::move(waiting));
}

}  // namespace dospc
