// landup under the headless host: screens, the disk service calls it makes,
// and the keys it counts or drops.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "testsupport/desktop.h"
#include "testsupport/run_program.h"

namespace dospc::testing {
namespace {

const std::string kTitle = "LANDUP  HD-Parkprogramm ab C: 88, moz/tarnu";
const std::string kPrompt = "Computer abschalten oder dreimal <RETURN> dr\xC3\xBC" "cken";  // UTF-8 ü
const std::string kCancel = "Parken abgebrochen. HD's betriebsbereit";

std::vector<std::string> int13_events(const ProgramRun& run) {
  std::vector<std::string> events;
  for (const std::string& line : run.trace())
    if (line.find("\"ev\":\"int13\"") != std::string::npos) events.push_back(line);
  return events;
}

TEST(Landup, ParksTwoDisksAndEndsAfterThreeReturns) {
  ProgramRun run = run_program("landup", {.script = "type \\r\\r\\r\n", .env = {{"DOSPC_DISKS", "2"}}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> screen = run.screen();
  ASSERT_GE(screen.size(), 7u);
  EXPECT_EQ(screen[0], kTitle);
  EXPECT_EQ(screen[1], "");
  EXPECT_EQ(screen[2], "Parke HD-Nr.  1  OK");
  EXPECT_EQ(screen[3], "Parke HD-Nr.  2  OK");
  EXPECT_EQ(screen[4], "");
  EXPECT_EQ(screen[5], kCancel);
  std::string json = run.file("final.json");
  EXPECT_EQ(json_number(json_object(json, "cursor"), "row"), 7);
  EXPECT_EQ(json_number(json_object(json, "cursor"), "col"), 1);
  EXPECT_EQ(snapshot_attribute(json, 1, 1), 7);

  // Reset, count query, then per drive a parameter query and a seek with
  // the CX the query returned.
  std::vector<std::string> calls = int13_events(run);
  ASSERT_EQ(calls.size(), 6u);
  auto in = [&](int i, const char* reg) { return json_number(json_object(calls[i], "in"), reg); };
  auto out = [&](int i, const char* reg) { return json_number(json_object(calls[i], "out"), reg); };
  EXPECT_EQ(in(0, "ax"), 0x0D00);
  EXPECT_EQ(in(0, "dx"), 0x80);
  EXPECT_EQ(in(1, "ax"), 0x0800);
  EXPECT_EQ(out(1, "dx") & 0xFF, 2);
  for (int drive = 0; drive < 2; ++drive) {
    int query = 2 + 2 * drive, seek = query + 1;
    SCOPED_TRACE(drive);
    EXPECT_EQ(in(query, "ax"), 0x0800);
    EXPECT_EQ(in(query, "dx"), 0x80 + drive);
    EXPECT_EQ(in(seek, "ax"), 0x0C00);
    EXPECT_EQ(in(seek, "dx"), 0x80 + drive);
    EXPECT_EQ(in(seek, "cx"), out(query, "cx"));
  }
  EXPECT_NE(run.file("final.txt").find(kCancel), std::string::npos);
  EXPECT_NE(run.trace().back().find("\"ev\":\"exit\",\"code\":0"), std::string::npos);
}

TEST(Landup, NoDisksWritesNoDiskLine) {
  ProgramRun run = run_program("landup", {.script = "type \\r\\r\\r\n", .env = {{"DOSPC_DISKS", "0"}}});
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> screen = run.screen();
  EXPECT_EQ(screen[2], "");
  EXPECT_EQ(screen[3], kCancel);
  EXPECT_EQ(int13_events(run).size(), 2u);  // reset and count query only
}

TEST(Landup, TwoDigitDiskNumberKeepsOneBlankEachSide) {
  ProgramRun run = run_program("landup", {.script = "type \\r\\r\\r\n", .env = {{"DOSPC_DISKS", "10"}}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen()[11], "Parke HD-Nr.  10  OK");
}

TEST(Landup, ReturnTypedAheadCountsAndOtherKeysAreDropped) {
  const std::string script =
      "type \\r\n"           // typed while parking: already waiting, counts as the first
      "snap one\n"
      "type ab1\\e\n"
      "key F1\n"
      "key Up\n"
      "key Ctrl-Break\n"      // no stop: dropped like any other key
      "snap junk\n"
      "type \\r\\r\n";
  ProgramRun run = run_program("landup", {.script = script, .env = {{"DOSPC_DISKS", "1"}}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.screen("one")[4], kPrompt + " +");
  EXPECT_EQ(run.screen("junk")[4], kPrompt + " +");
  EXPECT_EQ(run.screen()[4], kCancel);
}

TEST(Landup, UsedUpScriptEndsWith124) {
  ProgramRun run = run_program("landup", {.script = "type \\r\n", .env = {{"DOSPC_DISKS", "1"}}});
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_NE(run.err.find("124"), std::string::npos);
  EXPECT_EQ(run.screen()[4], kPrompt + " +");
}

TEST(Landup, StandardInputIsTypedWithoutScript) {
  ProgramRun run = run_program("landup", {.env = {{"DOSPC_DISKS", "1"}}, .stdin_text = "\n\r\n\n"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find(kCancel), std::string::npos);  // the last screen on standard output
}

// What cannot be typed (a byte that is not UTF-8, a character code page 437
// lacks) is left out and told once; the keys around it still count.
TEST(Landup, UntypableInputIsLeftOutAndToldOnce) {
  ProgramRun run = run_program(
      "landup", {.env = {{"DOSPC_DISKS", "1"}}, .stdin_text = "\xff\n\r\n\xe2\x82\xac\n\n"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find(kCancel), std::string::npos);
  EXPECT_NE(run.err.find("standard input: \"\\xff€\" cannot be typed"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("cannot be typed"), run.err.rfind("cannot be typed")) << run.err;
}

// Standard input that cannot be read is said, and taken as the input's end.
TEST(Landup, UnreadableInputIsTold) {
  int dir = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // read() gives EISDIR
  ASSERT_GE(dir, 0);
  ProgramRun run = run_program("landup", {.env = {{"DOSPC_DISKS", "1"}}, .stdin_fd = dir});
  ::close(dir);
  EXPECT_EQ(run.exit_code, 124);
  EXPECT_NE(run.err.find("standard input cannot be read: Is a directory"), std::string::npos) << run.err;
}

// A run ended by a signal (a CI job's timeout, Ctrl-C) keeps what it did:
// its disk calls in the trace, the exit event and the final snapshot.
TEST(Landup, RunEndedBySignalKeepsTraceAndFinalSnapshot) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    int input[2];  // standard input stays open: landup waits for its Returns
    ASSERT_EQ(::pipe(input), 0);
    RunOptions options{.env = {{"DOSPC_DISKS", "2"}}, .stdin_fd = input[0]};
    options.while_running = [sig](int pid, const std::string& dir) {
      auto parked = [&] {  // the second disk's seek is in the trace
        return read_file(dir + "/trace.jsonl").find("\"dx\":129}}\n") != std::string::npos;
      };
      dospc::testing::wait_until(parked, std::chrono::seconds(20));
      ::kill(pid, sig);
    };
    ProgramRun run = run_program("landup", options);
    ::close(input[0]);
    ::close(input[1]);
    EXPECT_EQ(run.exit_code, 128 + sig) << run.err;
    EXPECT_EQ(int13_events(run).size(), 6u);  // reset, parameters, and both disks
    ASSERT_FALSE(run.trace().empty());
    EXPECT_EQ(run.trace().back(),
              "{\"t\":0,\"ev\":\"exit\",\"code\":" + std::to_string(128 + sig) + "}");
    std::vector<std::string> screen = run.screen();
    ASSERT_GE(screen.size(), 6u);
    EXPECT_EQ(screen[3], "Parke HD-Nr.  2  OK");
    EXPECT_EQ(screen[5], kPrompt);
    EXPECT_NE(run.err.find(std::string("SIG") + sigabbrev_np(sig) + " came"), std::string::npos);
  }
}

TEST(Landup, BadSettingStopsBeforeStart) {
  ProgramRun run = run_program("landup", {.script = "type \\r\n", .env = {{"DOSPC_DISKS", "many"}}});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("DOSPC_DISKS"), std::string::npos);
  EXPECT_TRUE(run.file("final.txt").empty());
}

TEST(Landup, BadScriptLineIsReportedWithItsNumber) {
  ProgramRun run = run_program("landup", {.script = "type \\r\npress x\n"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace dospc::testing
