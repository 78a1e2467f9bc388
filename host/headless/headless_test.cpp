#include "host/headless/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/snapshot.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

std::unique_ptr<Host> host_with_script(const std::string& script) {
  std::string path = testing::make_scratch_dir() + "/script.txt";
  std::ofstream(path, std::ios::binary) << script;
  HeadlessOptions options;
  options.script_path = path;
  options.print_screen = false;
  std::string error;
  std::unique_ptr<Host> host = make_headless_host(options, error);
  EXPECT_TRUE(host) << error;
  return host;
}

// A program that polls the mouse between its polls of the host must see
// every move, every press and every release, a click's included.
TEST(Headless, EachMouseChangeIsSeenAtItsOwnPoll) {
  std::unique_ptr<Host> host = host_with_script(
      "mouse move 10 20\nmouse down left\nmouse up left\nmouse click right\nmouse move 5 5\n");
  Machine m;
  struct Seen {
    int x;
    bool left, right;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int poll = 0; poll < 7; ++poll) {
    ASSERT_FALSE(host->pump(m));
    seen.push_back({m.mouse.x, m.mouse.left, m.mouse.right});
  }
  EXPECT_EQ(seen, (std::vector<Seen>{{10, false, false},
                                     {10, true, false},
                                     {10, false, false},
                                     {10, false, true},
                                     {10, false, false},
                                     {5, false, false},
                                     {5, false, false}}));
}

// The event procedure a press calls may wait, and waiting pumps the host:
// the lines after the press wait for the program's next poll.
TEST(Headless, LinesWaitForThePollAfterTheEventProcedure) {
  std::unique_ptr<Host> host = host_with_script("mouse click left\nmouse click right\n");
  Machine m;
  m.mouse_driver.reset(640, 200);
  std::vector<uint16_t> buttons_seen;
  m.mouse_driver.set_event_procedure(mouse_condition::kLeftPressed | mouse_condition::kRightPressed,
                                     [&](uint16_t, uint16_t buttons, int, int) {
                                       buttons_seen.push_back(buttons);
                                       ASSERT_FALSE(host->delay(m, 20));
                                     });
  for (int poll = 0; poll < 4; ++poll) ASSERT_FALSE(host->pump(m));
  EXPECT_EQ(buttons_seen, (std::vector<uint16_t>{1, 2}));  // the left was let go in between
}

// Mouse lines are the hardware: the driver counts their presses, and the
// snapshot's JSON tells the driver's state.
TEST(Headless, MouseLinesReachTheDriver) {
  std::unique_ptr<Host> host = host_with_script("mouse move 10 20\nmouse click left\nmouse down right\n");
  Machine m;
  m.mouse_driver.reset(640, 200);
  m.mouse_driver.show();
  for (int poll = 0; poll < 4; ++poll) ASSERT_FALSE(host->pump(m));
  EXPECT_EQ(m.mouse_driver.take_presses(0).count, 1);
  EXPECT_EQ(m.mouse_driver.buttons(), 2);
  std::string json = snapshot_json(m);
  EXPECT_NE(json.find("\"mouse\":{\"installed\":true,\"x\":10,\"y\":20,\"buttons\":2,"
                      "\"shown\":true,\"hot_x\":0,\"hot_y\":0,\"shape\":[\"7FFF\""),
            std::string::npos)
      << json;
}

// The 10 seconds of grace for a program that still waits start when the
// script is used up, and a closing wait line is part of the script.
TEST(Headless, UsedUpInputEndsAfterGraceCountedFromTheLastWait) {
  std::unique_ptr<Host> host = host_with_script("wait 20000\n");
  Machine m;
  ASSERT_FALSE(host->pump(m));
  std::optional<int> code;
  while (!code && m.clock.now_ms() < 60000) code = host->idle(m);
  EXPECT_EQ(code, 124);
  EXPECT_NEAR(static_cast<double>(m.clock.now_ms()), 30000, 1);
}

// A program that waits only for the mouse never reads the keys typed
// ahead; once the script is used up it still ends.
TEST(Headless, UnreadKeysDoNotKeepAMouseProgramWaiting) {
  std::unique_ptr<Host> host = host_with_script("type abc\n");
  Machine m;
  std::optional<int> code;
  while (!code && m.clock.now_ms() < 60000) code = host->idle(m);
  EXPECT_EQ(code, 124);
  EXPECT_EQ(m.keyboard.size(), 3u);
}

// Keys typed ahead that the program does not read (it polls the mouse)
// hold the next line back for 10 s of virtual time, then no longer: the
// line goes ahead, the keys stay, and later lines do not wait for them
// again. A key read in between starts the 10 s anew.
TEST(Headless, UnreadKeysHoldTheLinesAfterThemForTenSeconds) {
  std::unique_ptr<Host> host = host_with_script("type ab\nmouse move 1 1\nmouse move 2 2\n");
  Machine m;
  std::optional<int> code;
  auto idle_until = [&](auto done) {
    while (!code && !done() && m.clock.now_ms() < 60000) code = host->idle(m);
  };
  idle_until([&] { return m.clock.now_ms() >= 6000; });
  m.keyboard.pop();  // the program reads one key after 6 s
  idle_until([&] { return m.mouse.x == 1; });
  EXPECT_NEAR(static_cast<double>(m.clock.now_ms()), 16000, 1);
  idle_until([&] { return m.mouse.x == 2; });
  EXPECT_NEAR(static_cast<double>(m.clock.now_ms()), 16001, 1);
  EXPECT_EQ(m.keyboard.size(), 1u);
  idle_until([] { return false; });
  EXPECT_EQ(code, 124);
}

// A long wait with nothing to do costs one poll, not one poll a millisecond;
// the grace for a program still waiting counts from the wait's end.
TEST(Headless, WaitWithNothingToDoJumpsTheClock) {
  std::unique_ptr<Host> host = host_with_script("wait 2000000000\n");
  Machine m;
  ASSERT_FALSE(host->pump(m));
  ASSERT_FALSE(host->idle(m));
  EXPECT_EQ(m.clock.now_ms(), 2000000000u);
  int idles = 1;
  std::optional<int> code;
  while (!code && idles < 100000) code = host->idle(m), ++idles;
  EXPECT_EQ(code, 124);
  EXPECT_NEAR(static_cast<double>(m.clock.now_ms()), 2000010000, 1);
}

// The real cursoredit reads only the mouse (and keys only at its name
// prompt). Keys typed ahead of a mouse or snap line, or piped in, end such
// a run in its virtual time with 124 and a trace of bounded size; the lines
// held back by the keys are carried out on the way.
TEST(Headless, CursoreditWithKeysItNeverReadsEnds) {
  struct Case {
    const char* script;
    const char* stdin_text;
    long long end_ms;    // virtual time of the end
    const char* told;    // a part of what standard error says
    const char* result;  // of the held line: a trace event or a snapshot file
  };
  const Case cases[] = {
      {"type x\nmouse click left\n", "", 20000, "before input script line 2; the line goes ahead",
       "\"ev\":\"sound\""},  // the click's beep
      {"key F1\nsnap a\n", "", 20000, "before input script line 2; the line goes ahead", "a.json"},
      {"", "a", 10000, "the input ended and the program still waits", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + c.stdin_text);
    // Seconds of real time at most: a run that spins fails instead of
    // filling the disk with its trace.
    testing::ProgramRun r = testing::run_program(
        "cursoredit", {.script = c.script, .stdin_text = c.stdin_text, .timeout_seconds = 30});
    EXPECT_EQ(r.exit_code, 124) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    std::string trace = testing::read_file(r.dir + "/trace.jsonl");
    EXPECT_LT(trace.size(), 8u << 20);
    std::size_t last = trace.rfind("{\"t\":");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(trace.find("\"ev\":\"exit\",\"code\":124", last), std::string::npos);
    EXPECT_NEAR(static_cast<double>(testing::json_number(trace.substr(last), "t")), c.end_ms, 50);
    EXPECT_FALSE(r.file("final.json").empty());
    if (!c.result) continue;
    if (c.result[0] == '"') {
      EXPECT_NE(trace.find(c.result), std::string::npos) << c.result;
    } else {
      EXPECT_FALSE(r.file(c.result).empty()) << c.result;
    }
  }
}

TEST(Headless, InputScriptThatCannotBeReadIsRefusedWithTheReason) {
  std::string dir = testing::make_scratch_dir();
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {dir, "cannot read the input script: Is a directory"},
      {dir + "/missing.txt", "cannot read the input script: No such file or directory"},
      {"/dev/zero", "line 1: a NUL byte at byte 1"},  // refused at once, not read without end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HeadlessOptions options;
    options.script_path = c.path;
    std::string error;
    EXPECT_FALSE(make_headless_host(options, error));
    EXPECT_EQ(error, "DOSPC_INPUT=" + c.path + ": " + c.why);
  }
}

}  // namespace
}  // namespace dospc
