// The printer DOSPC_PRINTER=lp (or lp:QUEUE): a printer of today behind
// CUPS. Each print job, as the printer port finds them (up to a form feed
// that ends a job, or the program's end), is put on paper as the virtual
// printer puts it (paper/paper.h), written as a PDF and handed to lp. A job
// that lp cannot take is kept as a file in the current folder, and the file
// is named when the program ends.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/printer_target.h"
#include "host/printable.h"
#include "output/pdf.h"
#include "paper/paper.h"

namespace dospc {
namespace {

// What lp says on standard error is kept up to this length for the message.
constexpr std::size_t kMaxLpSays = 1000;

// The first name lpt1-N.EXT (N from 1) not taken in the current folder: a
// job kept from before is never overwritten.
std::string free_job_name(const char* extension) {
  for (int n = 1;; ++n) {
    std::string name = "lpt1-" + std::to_string(n) + extension;
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return name;  // free (or the open will say why not)
  }
}

// Reads fd to its end; keeps the first max bytes.
std::string read_to_end(int fd, std::size_t max) {
  std::string text;
  char buf[512];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buf, std::min(static_cast<std::size_t>(n), max - std::min(max, text.size())));
  }
}

// lp's words without the line ends around them, and its own line ends as "; ".
std::string one_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "; ");
  return printable(text);
}

// Hands the file to CUPS: lp -s -t TITLE [-d QUEUE] -- FILE, each an argument
// of its own (no shell). Returns empty when lp took the job, else why not.
std::string hand_to_lp(const std::string& queue, const std::string& title, const std::string& file) {
  std::vector<std::string> args = {"lp", "-s", "-t", title};
  if (!queue.empty()) args.insert(args.end(), {"-d", queue});
  args.insert(args.end(), {"--", file});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int said[2];
  if (::pipe2(said, O_CLOEXEC) != 0) return std::string("lp cannot be started: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, said[1], STDERR_FILENO);
  // The program ignores SIGPIPE; lp gets the default back, as from a shell.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int failed = ::posix_spawnp(&pid, "lp", &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(said[1]);
  if (failed != 0) {
    ::close(said[0]);
    return std::string("lp cannot be started (") + std::strerror(failed) +
           "; it comes with CUPS, Debian package cups-client)";
  }
  std::string words = one_line(read_to_end(said[0], kMaxLpSays));
  ::close(said[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  std::string why = WIFEXITED(status) ? "lp refused it (exit code " + std::to_string(WEXITSTATUS(status)) + ")"
                                      : "lp was ended by signal " + std::to_string(WTERMSIG(status));
  return words.empty() ? why : why + ": " + words;
}

// One print job on its way: its pages go into a PDF as they are finished.
// Where no PDF can be made, the job's bytes are kept as they came instead.
class PrintJob {
 public:
  explicit PrintJob(int number)
      : number_(number),
        renderer_(paper::RenderOptions{{}, 0}, [this](const paper::Page& page) { add_page(page); }) {
    file_ = free_job_name(".pdf");
    std::string why;
    pdf_ = open_pdf(file_, why);
    if (!pdf_) keep_bytes(why);
  }
  ~PrintJob() {
    if (raw_) std::fclose(raw_);
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  void feed(const uint8_t* data, std::size_t size) {
    if (pdf_) renderer_.feed({data, size});
    else if (raw_ && std::fwrite(data, 1, size, raw_) != size) raw_failure_ = std::strerror(errno);
  }

  // Ends the job and hands it to lp. Returns what the person must be told,
  // empty when the job was printed.
  std::string finish(const std::string& queue) {
    std::string job = "print job " + std::to_string(number_);
    if (!pdf_) return finish_raw(job);
    renderer_.finish();
    if (pages_ == 0) return job + " put no dot on paper, so nothing was printed";
    std::string why;
    if (!pdf_->close(why)) return job + " could not be written as " + printable(file_) + ": " + why;
    std::string title = std::string(program_invocation_short_name) + " " + job;
    std::string refused = hand_to_lp(queue, title, file_);
    if (refused.empty()) {
      ::unlink(file_.c_str());
      return {};
    }
    return job + " was not printed: " + refused + "; it is kept as " + printable(file_);
  }

 private:
  void add_page(const paper::Page& page) {
    ++pages_;
    pdf_->add_page(page.width, page.height, paper::kDotsPerInch, [&](int y, uint8_t* dots) {
      const uint8_t* row = &page.dots[static_cast<std::size_t>(y) * page.width];
      std::copy(row, row + page.width, dots);
    });
  }

  void keep_bytes(const std::string& pdf_failure) {
    pdf_failure_ = pdf_failure;
    file_ = free_job_name(".prn");
    raw_ = std::fopen(file_.c_str(), "wb");
    if (!raw_) raw_failure_ = std::strerror(errno);
  }

  std::string finish_raw(const std::string& job) {
    std::string head = job + " could not be made a PDF (" + pdf_failure_ + ")";
    if (raw_ && std::fclose(raw_) != 0 && raw_failure_.empty()) raw_failure_ = std::strerror(errno);
    raw_ = nullptr;
    if (!raw_failure_.empty()) return head + " nor kept as " + printable(file_) + " (" + raw_failure_ + ")";
    return head + "; its printer bytes are kept as " + printable(file_);
  }

  int number_;
  paper::StreamRenderer renderer_;
  std::string file_;
  std::unique_ptr<PdfDocument> pdf_;
  int pages_ = 0;
  std::string pdf_failure_;
  std::FILE* raw_ = nullptr;
  std::string raw_failure_;
};

class CupsPrinter : public PrinterSink {
 public:
  CupsPrinter(std::string target, std::string queue) : target_(std::move(target)), queue_(std::move(queue)) {}
  // What went wrong is told here, at the end of the program, once the host
  // has given the terminal back.
  ~CupsPrinter() override {
    end_job();
    for (const std::string& note : notes_)
      std::fprintf(stderr, "dospc: the printer DOSPC_PRINTER=%s: %s\n", printable(target_).c_str(), note.c_str());
  }

  bool write(const uint8_t* data, std::size_t size) override {
    if (!job_) job_ = std::make_unique<PrintJob>(++jobs_);
    job_->feed(data, size);
    return true;
  }

  void end_job() override {
    if (!job_) return;
    std::string note = job_->finish(queue_);
    job_.reset();
    if (!note.empty()) notes_.push_back(note);
  }

 private:
  std::string target_;
  std::string queue_;  // empty: CUPS' default printer
  std::unique_ptr<PrintJob> job_;
  int jobs_ = 0;
  std::vector<std::string> notes_;
};

}  // namespace

std::unique_ptr<PrinterSink> make_cups_printer(const std::string& target) {
  std::string queue = target.size() > 3 ? target.substr(3) : "";  // after "lp:"
  return std::make_unique<CupsPrinter>(target, queue);
}

}  // namespace dospc
