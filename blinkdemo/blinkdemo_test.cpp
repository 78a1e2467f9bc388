// blinkdemo under the headless host: its texts and attributes, the mode
// register writes, and the Ctrl-Break stop at a prompt.
#include <gtest/gtest.h>

#include "testsupport/run_program.h"

namespace dospc::testing {
namespace {

std::vector<long long> port_writes(const ProgramRun& run) {
  std::vector<long long> values;
  for (const std::string& line : run.trace()) {
    if (line.find("\"ev\":\"port\"") == std::string::npos) continue;
    EXPECT_EQ(json_number(line, "port"), 0x3B8);
    values.push_back(json_number(line, "value"));
  }
  return values;
}

struct Text {
  int row;
  int attr;
  std::string text;
};

TEST(Blinkdemo, TwoEntersWriteTheRegisterThreeTimes) {
  ProgramRun run = run_program("blinkdemo", {.script = "type \\r\\r\n"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(port_writes(run), (std::vector<long long>{0x28, 0x08, 0x28}));

  const Text texts[] = {
      {4, 143, " Heller und/oder blinkender Text"},
      {5, 135, " Heller oder blinkender Text"},
      {6, 112, " Einfacher inverser Text "},
      {7, 240, " Inverser Text, erst blinkend, dann hell! "},
      {20, 112, " Mit ENTER Blinken wieder einschalten und beenden! "},
  };
  std::vector<std::string> screen = run.screen();
  std::string json = run.file("final.json");
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    std::string shown = screen[t.row - 1];
    EXPECT_EQ(shown.substr(0, 4), "    ");
    EXPECT_EQ(shown.substr(4, t.text.size()), t.text.substr(0, shown.size() - 4));
    EXPECT_EQ(snapshot_attribute(json, 4, t.row), 7);  // the cleared screen's attribute
    EXPECT_EQ(snapshot_attribute(json, 5, t.row), t.attr);
    EXPECT_EQ(snapshot_attribute(json, 4 + static_cast<int>(t.text.size()), t.row), t.attr);
    EXPECT_EQ(snapshot_attribute(json, 5 + static_cast<int>(t.text.size()), t.row), 7);
  }
  EXPECT_EQ(json_number(json, "mode_register"), 0x28);
  EXPECT_EQ(json_number(json, "attribute"), 112);
  EXPECT_EQ(json_number(json_object(json, "cursor"), "col"), 1);
  EXPECT_EQ(json_number(json_object(json, "cursor"), "row"), 21);
}

TEST(Blinkdemo, FirstPromptAndEchoAttribute) {
  ProgramRun run = run_program("blinkdemo", {.script = "type ok\nsnap first\ntype \\r\\r\n"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.screen("first")[19], "     Mit ENTER geht's weiter! ok");
  std::string json = run.file("first.json");
  EXPECT_EQ(snapshot_attribute(json, 5, 20), 1);
  EXPECT_EQ(snapshot_attribute(json, 31, 20), 1);  // the echo
  EXPECT_EQ(json_number(json, "mode_register"), 0x28);
}

TEST(Blinkdemo, EchoBeyondTheSecondPromptStaysVisible) {
  std::string long_line(40, 'x');
  ProgramRun run = run_program("blinkdemo", {.script = "type " + long_line + "\\r\\r\n"});
  EXPECT_EQ(run.exit_code, 0);
  // The first prompt ends at column 30 and the echo runs to column 70; the
  // second prompt covers columns 5 to 55.
  EXPECT_EQ(run.screen()[19],
            "     Mit ENTER Blinken wieder einschalten und beenden! " + std::string(15, 'x'));
}

TEST(Blinkdemo, CtrlBreakAtSecondPromptLeavesBlinkingOff) {
  ProgramRun run = run_program("blinkdemo", {.script = "type \\r\nkey Ctrl-Break\n"});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(port_writes(run), (std::vector<long long>{0x28, 0x08}));
  EXPECT_EQ(json_number(run.file("final.json"), "mode_register"), 0x08);
  // The stop writes at the cursor, right behind the second prompt.
  EXPECT_EQ(run.screen()[19], "     Mit ENTER Blinken wieder einschalten und beenden! ^C");
}

}  // namespace
}  // namespace dospc::testing
