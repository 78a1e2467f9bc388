// blinkdemo under the headless host: its texts and attributes, the mode
// register writes, and the Ctrl-Break stop at a prompt.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/monochrome.h"
#include "testsupport/picture.h"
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
  EXPECT_FALSE(std::filesystem::exists(run.snap + "/final.png"));  // text pictures only when asked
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

// The text screen pictures of a run that stops at both prompts: "blinking"
// (register 28h) and "steady" (08h), with NAME.png drawn for text.
struct ScreenPictures {
  ProgramRun run;
  Picture blinking, steady;
};

ScreenPictures run_with_pictures(const char* adapter) {
  ScreenPictures p;
  p.run = run_program("blinkdemo", {.script = "snap blinking\ntype \\r\nsnap steady\ntype \\r\n",
                                    .env = {{"DOSPC_ADAPTER", adapter}, {"DOSPC_TEXT_PNG", "yes"}}});
  p.blinking = read_picture(p.run.snap + "/blinking.png");
  p.steady = read_picture(p.run.snap + "/steady.png");
  return p;
}

// The colours of scan lines [first, last] of a text row's cells from column
// col (1-based) on, len cells long, in a picture of cell_w x cell_h cells.
struct Cells {
  int cell_w, cell_h;
  std::set<uint32_t> colors(const Picture& p, int row, int col, int len, int first, int last) const {
    int x0 = (col - 1) * cell_w, y0 = (row - 1) * cell_h;
    return p.colors(x0, y0 + first, x0 + len * cell_w, y0 + last + 1);
  }
};

using Colors = std::set<uint32_t>;

// On a monochrome adapter (green phosphor, 9 x 14 cells): the first prompt
// (01h) underlined; rows 4-7 bright, normal, inverse and inverse, row 7's
// lit cell bright once blinking is off. A blinking cell is pictured in its
// visible phase.
TEST(Blinkdemo, MonochromeScreenInIntensitiesUnderlineAndInverse) {
  const uint32_t normal = phosphor_color(Phosphor::green, Intensity::normal);
  const uint32_t bright = phosphor_color(Phosphor::green, Intensity::bright);
  const Cells cells{9, 14};
  const int glyph_last = 12, underline = 13;
  for (const char* adapter : {"herc", "mda"}) {
    SCOPED_TRACE(adapter);
    ScreenPictures p = run_with_pictures(adapter);
    EXPECT_EQ(0, p.run.exit_code) << p.run.err;
    for (const Picture* pic : {&p.blinking, &p.steady}) {
      ASSERT_EQ(720, pic->width);
      ASSERT_EQ(350, pic->height);
      EXPECT_EQ((Colors{0, bright}), cells.colors(*pic, 4, 5, 32, 0, glyph_last));
      EXPECT_EQ((Colors{0, normal}), cells.colors(*pic, 5, 5, 28, 0, glyph_last));
      EXPECT_EQ((Colors{0}), cells.colors(*pic, 5, 5, 28, underline, underline));
      EXPECT_EQ((Colors{normal}), cells.colors(*pic, 6, 5, 25, 0, 0));  // a lit cell
      EXPECT_EQ((Colors{0, normal}), cells.colors(*pic, 6, 5, 25, 0, glyph_last));
    }
    EXPECT_EQ((Colors{normal}), cells.colors(p.blinking, 7, 5, 42, 0, 0));
    EXPECT_EQ((Colors{bright}), cells.colors(p.steady, 7, 5, 42, 0, 0));
    EXPECT_EQ((Colors{0, bright}), cells.colors(p.steady, 7, 5, 42, 0, glyph_last));
    // The first prompt: normal characters, underlined across every cell.
    EXPECT_EQ((Colors{0, normal}), cells.colors(p.blinking, 20, 5, 26, 0, glyph_last));
    EXPECT_EQ((Colors{normal}), cells.colors(p.blinking, 20, 5, 26, underline, underline));
    // The second prompt is inverse.
    EXPECT_EQ((Colors{normal}), cells.colors(p.steady, 20, 5, 51, 0, 0));
  }
}

TEST(Blinkdemo, VgaScreenKeepsItsColours) {
  const Cells cells{9, 16};
  ScreenPictures p = run_with_pictures("vga");
  EXPECT_EQ(0, p.run.exit_code) << p.run.err;
  ASSERT_EQ(720, p.blinking.width);
  ASSERT_EQ(400, p.blinking.height);
  EXPECT_EQ((Colors{0, 0x0000AA}), cells.colors(p.blinking, 20, 5, 26, 0, 15));  // blue, no underline
  EXPECT_EQ((Colors{0, 0xFFFFFF}), cells.colors(p.blinking, 4, 5, 32, 0, 15));
  EXPECT_EQ((Colors{0, 0xAAAAAA}), cells.colors(p.blinking, 5, 5, 28, 0, 15));
  EXPECT_EQ((Colors{0xAAAAAA}), cells.colors(p.blinking, 6, 5, 25, 0, 0));
  EXPECT_EQ((Colors{0xAAAAAA}), cells.colors(p.blinking, 7, 5, 42, 0, 0));
  EXPECT_EQ((Colors{0xFFFFFF}), cells.colors(p.steady, 7, 5, 42, 0, 0));  // bright white background
  EXPECT_EQ((Colors{0x555555}), cells.colors(p.steady, 4, 5, 32, 0, 0));  // dark grey background
}

}  // namespace
}  // namespace dospc::testing
