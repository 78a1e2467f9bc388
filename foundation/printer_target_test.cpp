#include "foundation/printer_target.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

using dospc::testing::read_file;

class PrinterTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = dospc::testing::make_scratch_dir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Sends the bytes through a sink for target in two writes, then closes it.
  // Returns what the sink said on standard error.
  static std::string print(const std::string& target, const std::string& bytes, bool* ok = nullptr) {
    ::testing::internal::CaptureStderr();
    {
      std::unique_ptr<PrinterSink> sink = make_printer_sink(target);
      auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      bool first = sink->write(data, bytes.size() / 2);
      bool second = sink->write(data + bytes.size() / 2, bytes.size() - bytes.size() / 2);
      if (ok) *ok = first && second;
    }
    return ::testing::internal::GetCapturedStderr();
  }

  std::string dir_;
};

TEST_F(PrinterTargetTest, FileIsAppendedUnchanged) {
  std::string file = dir_ + "/lpt1.prn";
  std::string bytes("\x0a\x1b\x2a\x27\x00\r\n\x0c\xff", 9);
  EXPECT_EQ(print(file, bytes), "");
  EXPECT_EQ(print(file, bytes), "");
  EXPECT_EQ(read_file(file), bytes + bytes);
}

TEST_F(PrinterTargetTest, CommandGetsTheBytes) {
  std::string out = dir_ + "/piped";
  std::string bytes("\x1b@\r\n\x00\x0c", 6);
  EXPECT_EQ(print("|cat > '" + out + "'", bytes), "");
  EXPECT_EQ(read_file(out), bytes);
}

// The command runs as from a shell: a pipeline in it whose reader stops
// ends its writer quietly by SIGPIPE (not with "Broken pipe" errors), and a
// command that stops reading is told, not a death of the program.
TEST_F(PrinterTargetTest, CommandRunsWithTheUsualSigpipe) {
  std::string err_file = dir_ + "/err";
  std::string out = dir_ + "/piped";
  EXPECT_EQ(print("|(yes | head -c 1 > /dev/null) 2> '" + err_file + "'; cat > '" + out + "'", "abc"), "");
  EXPECT_EQ(read_file(err_file), "");
  EXPECT_EQ(read_file(out), "abc");

  bool ok = true;
  std::string err = print("|exec true", std::string(1 << 20, 'x'), &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("Broken pipe"), std::string::npos) << err;
}

TEST_F(PrinterTargetTest, FailingTargetIsReportedOnce) {
  struct Case {
    std::string target;
    std::string why;
  };
  const Case cases[] = {
      {dir_ + "/no/such/folder/lpt1.prn", "No such file or directory"},
      {"|cat > /dev/null; exit 3", "exit code 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::string err = print(c.target, std::string(100000, 'x'));
    EXPECT_NE(err.find("DOSPC_PRINTER=" + c.target), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
  }
}

// A fifo that nobody reads is a printer switched off: the sink says so once
// and waits, and the bytes go out once a reader comes. A wait that is given
// up (Ctrl-Break) drops the print-out and is told at the end.
TEST_F(PrinterTargetTest, FifoWithoutReaderIsWaitedForAndToldOnce) {
  std::string fifo = dir_ + "/printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> told;
  int reader = -1, waits = 0;
  PrinterWaiting waiting{[&](const std::string& m) { told.push_back(m); },
                         [&] {
                           if (++waits == 3) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                           return true;
                         }};
  {
    std::unique_ptr<PrinterSink> sink = make_printer_sink(fifo, waiting);
    EXPECT_TRUE(sink->write(reinterpret_cast<const uint8_t*>("abc"), 3));
    EXPECT_TRUE(sink->write(reinterpret_cast<const uint8_t*>("de"), 2));
  }
  ASSERT_GE(reader, 0);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "abcde");
  ::close(reader);
  EXPECT_EQ(told, std::vector<std::string>{"the printer DOSPC_PRINTER=" + fifo +
                                           " waits until a program reads the fifo"});

  ::testing::internal::CaptureStderr();
  {
    std::unique_ptr<PrinterSink> sink = make_printer_sink(fifo, {[](const std::string&) {}, [] { return false; }});
    EXPECT_FALSE(sink->write(reinterpret_cast<const uint8_t*>("abc"), 3));
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DOSPC_PRINTER=" + fifo + " could not take the bytes: no program read the fifo"),
            std::string::npos) << err;
}

// prndemo headless, printing into a fifo that a reader opens only once the
// program said that it waits: both print-outs arrive whole.
TEST_F(PrinterTargetTest, ProgramWaitsForTheFifosReader) {
  std::string fifo = dir_ + "/printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  testing::RunOptions options;
  options.env["DOSPC_PRINTER"] = fifo;
  std::size_t printed = 0;
  bool told_first = false;
  options.while_running = [&](int, const std::string& dir) {
    told_first = testing::wait_until(
        [&] { return read_file(dir + "/stderr.txt").find("waits until a program reads") != std::string::npos; },
        std::chrono::seconds(20));
    int reader = ::open(fifo.c_str(), O_RDONLY);  // lets the program go on either way
    char buf[65536];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) != 0;)
      if (n > 0) printed += static_cast<std::size_t>(n);
    ::close(reader);
  };
  testing::ProgramRun run = testing::run_program("prndemo", options);
  EXPECT_TRUE(told_first) << "the wait was told while the program waited";
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(printed, 2u * 259627);
  EXPECT_EQ(run.err, "dospc: the printer DOSPC_PRINTER=" + fifo + " waits until a program reads the fifo\n");
  EXPECT_NE(run.out.find("Auf Wiedersehen"), std::string::npos);
}

// In a terminal the wait is shown on the terminal's last row, not written
// across the screen, and the screen is whole again once printing goes on.
TEST_F(PrinterTargetTest, WaitInATerminalIsShownOnTheLastRow) {
  if (!testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  std::string fifo = dir_ + "/printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir_ + "/run.sh") << "cd '" << dir_ << "'\n"
                                  << "DOSPC_DISPLAY=terminal DOSPC_PRINTER=printer.fifo '" << DOSPC_BIN_DIR
                                  << "/prndemo' 2> err.txt\n"
                                  << "echo rc=$? > rc.txt\n"
                                  << "exec sleep 60\n";
  testing::TmuxSession tmux(100, 26, "sh " + dir_ + "/run.sh");
  ASSERT_TRUE(tmux.wait_for("waits until a program reads", std::chrono::seconds(60)));
  std::vector<std::string> lines = tmux.lines();
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[25].rfind("dospc: the printer DOSPC_PRINTER=printer.fifo waits until a program reads the fifo", 0), 0u) << lines[25];
  EXPECT_EQ(lines[0].rfind("Demonstration der Grafik-Unit", 0), 0u) << lines[0];
  std::string cat = "cat '" + fifo + "' > '" + dir_ + "/printed' &";
  ASSERT_EQ(std::system(cat.c_str()), 0);
  ASSERT_TRUE(testing::wait_until([&] { return !read_file(dir_ + "/rc.txt").empty(); }, std::chrono::seconds(60)));
  EXPECT_EQ(read_file(dir_ + "/rc.txt"), "rc=0\n");
  EXPECT_FALSE(tmux.shows("waits until a program")) << "the told line is gone";
  EXPECT_TRUE(tmux.shows("Auf Wiedersehen"));
  EXPECT_EQ(read_file(dir_ + "/err.txt"), "");
  EXPECT_TRUE(testing::wait_until([&] { return read_file(dir_ + "/printed").size() == 2u * 259627; },
                                  std::chrono::seconds(10)));
}

}  // namespace
}  // namespace dospc
