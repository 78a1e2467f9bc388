#include "host/headless.h"

#include <gtest/gtest.h>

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

// A program that polls the buttons between its polls of the host must see
// every press and every release, a click's included.
TEST(Headless, EachButtonChangeIsSeenAtItsOwnPoll) {
  std::unique_ptr<Host> host =
      host_with_script("mouse move 10 20\nmouse down left\nmouse up left\nmouse click right\n");
  Machine m;
  std::vector<std::pair<bool, bool>> seen;  // left, right after each poll
  for (int poll = 0; poll < 5; ++poll) {
    ASSERT_FALSE(host->pump(m));
    seen.emplace_back(m.mouse.left, m.mouse.right);
  }
  EXPECT_EQ(m.mouse.x, 10);
  EXPECT_EQ(m.mouse.y, 20);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                      {true, false}, {false, false}, {false, true}, {false, false}, {false, false}}));
}

// Mouse lines are the hardware: the driver counts their presses, and the
// snapshot's JSON tells the driver's state.
TEST(Headless, MouseLinesReachTheDriver) {
  std::unique_ptr<Host> host = host_with_script("mouse move 10 20\nmouse click left\nmouse down right\n");
  Machine m;
  m.mouse_driver.reset(640, 200);
  m.mouse_driver.show();
  for (int poll = 0; poll < 3; ++poll) ASSERT_FALSE(host->pump(m));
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

}  // namespace
}  // namespace dospc
