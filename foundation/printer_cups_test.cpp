// The printer behind CUPS (DOSPC_PRINTER=lp:QUEUE), against a CUPS server of
// the test's own: cupsd on a socket in a scratch folder with a configuration
// of its own (never the system's), and a PDF printer (cups-pdf) that writes
// into the scratch folder.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint64_t kStreamBytes = 259627;  // one print-out of prndemo

const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kLpadmin = "/usr/sbin/lpadmin";
const char* const kCupsPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

std::vector<std::string> pdfs_in(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
  return found;
}

// cupsd with a PDF printer, started by the test and stopped with it. The
// printer's queue has a name of this process's own; cups-pdf reads its
// configuration only from /etc/cups, so the queue's file there
// (cups-pdf-QUEUE.conf, which sends the PDFs to the scratch folder) is
// written and removed with the server.
class CupsServer {
 public:
  // What is missing for the server, or empty.
  static std::string missing() {
    for (const char* path : {kCupsd, kLpadmin, kCupsPdfBackend, kCupsPdfPpd})
      if (!fs::exists(path)) return std::string(path) + " (Debian packages cups, printer-driver-cups-pdf)";
    if (!testing::have_tool("lp")) return "lp (Debian package cups-client)";
    if (!testing::have_tool("pdfinfo")) return "pdfinfo (Debian package poppler-utils)";
    return {};
  }

  CupsServer() : dir_(testing::make_scratch_dir()), queue_("dospc" + std::to_string(::getpid())) {
    // Filters run as the user lp: they must reach the spool and the temporary folder.
    fs::permissions(dir_, fs::perms(0755));
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "pdf"}) fs::create_directories(dir_ + "/" + sub);
    fs::create_directories(dir_ + "/tmp");
    fs::permissions(dir_ + "/tmp", fs::perms(01777));
    write_configuration();
    start();
  }
  ~CupsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove(pdf_conf(), ec);
  }
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Whether the scheduler answers; waits for it up to 30 s.
  bool running() {
    return testing::wait_until([&] { return cups("lpstat -r").find("scheduler is running") != std::string::npos; },
                               30s);
  }
  // Adds the PDF printer, for letter paper; returns lpadmin's words.
  std::string add_pdf_printer() {
    return cups(std::string(kLpadmin) + " -p " + queue_ + " -E -v cups-pdf:/" + queue_ + " -P " + kCupsPdfPpd +
                " -o PageSize=Letter 2>&1");
  }

  // Whether no job is waiting or printing.
  bool idle() { return cups("lpstat -o 2>&1").empty(); }

  const std::string& queue() const { return queue_; }
  std::string socket() const { return dir_ + "/cups.sock"; }
  std::string pdf_dir() const { return dir_ + "/pdf"; }
  std::string log() const { return testing::read_file(dir_ + "/log/error_log"); }

 private:
  std::string cups(const std::string& command) {
    return testing::command_output("CUPS_SERVER='" + socket() + "' " + command);
  }
  std::string pdf_conf() const { return "/etc/cups/cups-pdf-" + queue_ + ".conf"; }

  void write_configuration() {
    std::ofstream(dir_ + "/conf/cupsd.conf") << "Listen " << socket() << "\n"
                                             << "LogLevel warn\nBrowsing No\nWebInterface No\n"
                                             << "DefaultAuthType None\n"
                                             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                             << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
    std::ofstream(dir_ + "/conf/cups-files.conf") << "ServerRoot " << dir_ << "/conf\n"
                                                  << "RequestRoot " << dir_ << "/spool\n"
                                                  << "CacheDir " << dir_ << "/cache\n"
                                                  << "StateDir " << dir_ << "/state\n"
                                                  << "TempDir " << dir_ << "/tmp\n"
                                                  << "ErrorLog " << dir_ << "/log/error_log\n"
                                                  << "AccessLog " << dir_ << "/log/access_log\n"
                                                  << "PageLog " << dir_ << "/log/page_log\n"
                                                  << "SystemGroup root\n";
    std::ofstream(pdf_conf()) << "Out " << pdf_dir() << "\nAnonDirName " << pdf_dir() << "\nLog " << dir_
                              << "/log\nSpool " << dir_ << "/cups-pdf-spool\n";
  }

  void start() {
    std::string config = dir_ + "/conf/cupsd.conf", files = dir_ + "/conf/cups-files.conf";
    std::string out = dir_ + "/log/cupsd.out";
    pid_ = ::fork();
    if (pid_ == 0) {
      std::FILE* f = std::fopen(out.c_str(), "w");
      if (f) {
        ::dup2(::fileno(f), 1);
        ::dup2(::fileno(f), 2);
      }
      ::execl(kCupsd, "cupsd", "-f", "-c", config.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }

  std::string dir_;
  std::string queue_;
  pid_t pid_ = -1;
};

// prndemo's two print jobs reach CUPS as two PDFs of one letter page each,
// and nothing stays behind in the program's folder.
TEST(CupsPrinter, ProgramsTwoJobsArriveAsTwoPdfs) {
  if (std::string missing = CupsServer::missing(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  if (::geteuid() != 0) GTEST_SKIP() << "cupsd with the cups-pdf printer needs root";
  CupsServer server;
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(server.add_pdf_printer().find("rror"), std::string::npos) << server.log();

  testing::RunOptions options;
  options.env["DOSPC_PRINTER"] = "lp:" + server.queue();
  options.env["CUPS_SERVER"] = server.socket();
  testing::ProgramRun run = testing::run_program("prndemo", options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(pdfs_in(run.dir).empty()) << "each job's file goes once lp took it";

  ASSERT_TRUE(testing::wait_until([&] { return pdfs_in(server.pdf_dir()).size() >= 2 && server.idle(); }, 60s))
      << server.log();
  std::vector<std::string> printed = pdfs_in(server.pdf_dir());
  EXPECT_EQ(printed.size(), 2u);
  for (const std::string& pdf : printed) {
    SCOPED_TRACE(pdf);
    std::string info = testing::command_output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
  }
}

// A job that lp cannot take (lp refuses it, or there is no lp) is kept as
// its PDF, named in one line per job at the end; the program is not hurt.
TEST(CupsPrinter, JobsLpCannotTakeAreKeptAndNamed) {
  struct Case {
    const char* name;
    const char* path;  // PATH, or nullptr for the usual one
    const char* reason;
  };
  const Case cases[] = {
      {"lp refuses", nullptr, "lp refused it (exit code "},
      {"no lp", "/nonexistent", "lp cannot be started (No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.path && !testing::have_tool("lp")) continue;  // nothing to refuse
    testing::RunOptions options;
    options.dir = testing::make_scratch_dir();
    options.env["DOSPC_PRINTER"] = "lp:dospc-no-such-printer";
    options.env["CUPS_SERVER"] = options.dir + "/no-server.sock";
    if (c.path) options.env["PATH"] = c.path;
    testing::ProgramRun run = testing::run_program("prndemo", options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("Auf Wiedersehen"), std::string::npos);
    for (int job : {1, 2}) {
      std::string kept = "lpt1-" + std::to_string(job) + ".pdf";
      std::string head = "dospc: the printer DOSPC_PRINTER=lp:dospc-no-such-printer: print job " +
                         std::to_string(job) + " was not printed: " + c.reason;
      EXPECT_NE(run.err.find(head), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("; it is kept as " + kept + "\n"), std::string::npos) << run.err;
      EXPECT_EQ(testing::read_file(run.dir + "/" + kept).substr(0, 5), "%PDF-");
    }
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  }
}

}  // namespace
}  // namespace dospc
