#include "foundation/printer_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
}  // namespace dospc
