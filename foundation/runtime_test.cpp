// The end of a program as run_program gives it: small main blocks run in a
// process of their own under the headless host, as the programs run.
#include "foundation/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/console.h"
#include "foundation/services.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

// A print job that the program's end cuts off: no form feed ends it, so
// nothing but the end hands it to the printer.
constexpr std::string_view kCutOffJob = "\x1b@Hallo\r\n";

void print_cut_off_job() {
  for (char c : kCutOffJob) printer_put_byte(static_cast<uint8_t>(c));
}

void print_and_return() { print_cut_off_job(); }
void print_and_divide_by_zero() {
  print_cut_off_job();
  runtime_error(rte::kDivisionByZero, "real division");
}
void print_and_read_a_key() {
  print_cut_off_job();
  con_read_key();
}

// The printer (lpt1.prn in the program's folder) gets the job at every end,
// and the trace counts its bytes.
TEST(RunProgram, APrintJobCutOffByTheEndReachesThePrinter) {
  struct Case {
    const char* end;
    void (*main_block)();
    const char* script;
    int code;
  };
  const Case cases[] = {
      {"normal end", print_and_return, "", 0},
      {"run-time error", print_and_divide_by_zero, "", rte::kDivisionByZero},
      {"Ctrl-Break", print_and_read_a_key, "key Ctrl-Break\n", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    testing::ProgramRun r = testing::run_main_block(c.main_block, {.script = c.script});
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_EQ(testing::read_file(r.dir + "/lpt1.prn"), kCutOffJob);
    std::vector<std::string> trace = r.trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_NE(trace[trace.size() - 2].find("\"ev\":\"print\",\"bytes\":" +
                                           std::to_string(kCutOffJob.size())),
              std::string::npos)
        << trace[trace.size() - 2];
  }
}

void throw_a_fault() { throw std::runtime_error("a fault of the platform"); }

// A fault of our own is no exit code of the program's: 3, said on standard
// error, and the end runs as every other end does.
TEST(RunProgram, AnInternalFaultEndsWithCode3) {
  testing::ProgramRun r = testing::run_main_block(throw_a_fault, {});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.err, "dospc: internal error: a fault of the platform\n");
  std::vector<std::string> trace = r.trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_NE(trace.back().find("\"ev\":\"exit\",\"code\":3"), std::string::npos) << trace.back();
  EXPECT_FALSE(r.file("final.json").empty());
}

}  // namespace
}  // namespace dospc
