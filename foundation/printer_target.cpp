#include "foundation/printer_target.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <string>

#include "host/printable.h"

namespace dospc {
namespace {

class TargetSink : public PrinterSink {
 public:
  explicit TargetSink(std::string target) : target_(std::move(target)) {}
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
    if (!file_ && !open()) return fail(std::strerror(errno));
    if (std::fwrite(data, 1, size, file_) != size || std::fflush(file_) != 0)
      return fail(std::strerror(errno));
    return true;
  }

 private:
  bool is_pipe() const { return target_.starts_with("|"); }

  bool open() {
    if (is_pipe()) {
      // A command that goes away must not kill the program with SIGPIPE.
      std::signal(SIGPIPE, SIG_IGN);
      file_ = ::popen(target_.c_str() + 1, "w");
    } else {
      file_ = std::fopen(target_.c_str(), "ab");
    }
    return file_ != nullptr;
  }

  void close() {
    if (!file_) return;
    std::FILE* file = file_;
    file_ = nullptr;
    if (!is_pipe()) {
      if (std::fclose(file) != 0) fail(std::strerror(errno));
      return;
    }
    int status = ::pclose(file);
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
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string why_;
};

}  // namespace

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& target) {
  return std::make_unique<TargetSink>(target);
}

}  // namespace dospc
