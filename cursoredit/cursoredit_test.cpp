// Program-level tests: the built cursoredit under the headless host, driven
// by mouse lines; and the include file it writes, compiled by Free Pascal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cursoredit/cursoredit.h"
#include "foundation/gfxdriver_images.h"
#include "machine/font8x8.h"
#include "testsupport/desktop.h"
#include "testsupport/fake_host.h"
#include "testsupport/picture.h"
#include "testsupport/run_program.h"

namespace {

using dospc::testing::Picture;
using dospc::testing::ProgramRun;
using dospc::testing::read_picture;
using dospc::testing::RunOptions;

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
constexpr uint32_t kLightGreen = 0x55FF55, kGreen = 0x00AA00, kRed = 0xAA0000;

// The fill patterns of the four pixel kinds, 8 x 8 anchored to the screen.
using Pattern = std::array<uint8_t, 8>;
constexpr Pattern kEmpty{}, kSolid{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Pattern kCloseDots{0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};
constexpr Pattern kCrossHatch{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

// Whether the 14 x 14 inside of grid cell (i, j) is filled in the pattern.
bool cell_shows(const Picture& p, int i, int j, const Pattern& pattern) {
  for (int y = 15 * j + 1; y < 15 * (j + 1); ++y)
    for (int x = 15 * i + 1; x < 15 * (i + 1); ++x)
      if ((p.at(x, y) == kWhite) != (((pattern[y & 7] >> (7 - (x & 7))) & 1) != 0)) return false;
  return true;
}

// Whether text stands at (x, y) in the 8 x 8 font in colour, on black.
bool shows_text(const Picture& p, int x, int y, std::string_view text, uint32_t colour) {
  for (std::size_t n = 0; n < text.size(); ++n) {
    const uint8_t* glyph = dospc::font8x8_glyph(static_cast<uint8_t>(text[n]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (p.at(x + 8 * static_cast<int>(n) + col, y + row) !=
            ((glyph[row] & (0x80 >> col)) ? colour : kBlack))
          return false;
  }
  return true;
}

// Script pieces. Each mouse line is seen at its own poll of the program.
std::string move(int x, int y) {
  return "mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string click(int x, int y, const std::string& button = "left") {
  return move(x, y) + "mouse click " + button + "\n";
}
std::string click_cell(int i, int j, const std::string& button = "left") {
  return click(15 * i + 7, 15 * j + 7, button);
}
// Exit in the bar of a screen whose largest y is max_y, then the name.
std::string exit_as(const std::string& name, int max_y = 479, int box_x = 500) {
  return click(box_x, max_y - 10) + "type " + name + "\\r\n";
}

ProgramRun run(const std::string& script, std::map<std::string, std::string> env = {},
               const std::string& dir = "") {
  return dospc::testing::run_program("cursoredit", {.script = script, .env = env, .dir = dir});
}

struct Tone {
  long long hz, t_on, t_off;
  bool operator==(const Tone&) const = default;
};

// The tones of the trace: each sound with the times it began and ended.
std::vector<Tone> tones(const ProgramRun& r) {
  std::vector<Tone> out;
  for (const std::string& line : r.trace()) {
    long long t = dospc::testing::json_number(line, "t");
    if (line.find("\"ev\":\"sound\"") != std::string::npos)
      out.push_back({dospc::testing::json_number(line, "hz"), t, -1});
    else if (line.find("\"ev\":\"nosound\"") != std::string::npos && !out.empty())
      out.back().t_off = t;
  }
  return out;
}

std::vector<std::string> events_named(const ProgramRun& r, const std::string& ev) {
  std::vector<std::string> out;
  for (const std::string& line : r.trace())
    if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(line);
  return out;
}

// Left, right, left on cell (1, 1): dots, cross-hatch, solid. Cell (16, 16)
// is the last bit of the last word; x = 30 is column 2; the border lines
// x = 255 and y = 255 belong to no cell; both buttons set the hot spot.
TEST(Cursoredit, ClicksEditTheCellsAndExitWritesThem) {
  ProgramRun r = run(click_cell(1, 1) + "snap dots\n" + click_cell(1, 1, "right") + "snap hatch\n" +
                     click_cell(1, 1) + "snap solid\n" + click_cell(16, 16) + click(30, 20) +
                     click(255, 20) + click(20, 255) + move(80, 140) +
                     "mouse down left\nmouse down right\nmouse up left\nmouse up right\n" +
                     exit_as("Pfeil"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(cell_shows(read_picture(r.snap + "/dots.png"), 1, 1, kCloseDots));
  EXPECT_TRUE(cell_shows(read_picture(r.snap + "/hatch.png"), 1, 1, kCrossHatch));
  Picture last = read_picture(r.snap + "/final.png");
  EXPECT_TRUE(cell_shows(last, 1, 1, kSolid));
  EXPECT_TRUE(cell_shows(last, 2, 1, kCloseDots));
  EXPECT_TRUE(cell_shows(last, 16, 16, kCloseDots));
  EXPECT_TRUE(cell_shows(last, 5, 9, kCrossHatch));
  EXPECT_TRUE(cell_shows(last, 3, 1, kEmpty));
  EXPECT_EQ(last.at(15, 15), kWhite);  // the grid lines stay
  EXPECT_EQ(dospc::testing::read_file(r.dir + "/Pfeil.inc"),
            "PfeilCursor : Maskrecord = (mask:((\r\n"
            "$4000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,\r\n"
            "$0800,$0000,$0000,$0000,$0000,$0000,$0000,$0001),(\r\n"
            "$8000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,\r\n"
            "$0800,$0000,$0000,$0000,$0000,$0000,$0000,$0000));x: 4;y: 8);\r\n");
  EXPECT_EQ(r.screen()[0], "Eingabe Cursorname : Pfeil");
}

// Each press beeps at once for 20 ms by the buttons held; a box click then
// gives its own 2 ms click.
TEST(Cursoredit, PressesBeepByTheButtonsHeld) {
  ProgramRun r = run(click_cell(1, 1) + click_cell(2, 2, "right") +
                     "mouse down left\nmouse down right\nmouse up right\nmouse up left\n" +
                     click(100, 470) + exit_as("a"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<Tone> got = tones(r);
  ASSERT_EQ(got.size(), 8u);
  const long long want_hz[] = {440, 880, 440, 1000, 440, 440, 440, 440};
  const long long want_ms[] = {20, 20, 20, 20, 20, 2, 20, 2};
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].hz, want_hz[i]);
    EXPECT_EQ(got[i].t_off - got[i].t_on, want_ms[i]);
  }
  EXPECT_EQ(got[5].t_on, got[4].t_off);  // the box's click follows the press's beep
}

// A fresh grid under a one-letter name is 248 bytes; of 11 typed
// characters the name keeps 8.
TEST(Cursoredit, TheNameKeepsEightCharacters) {
  struct Case {
    std::string typed, file;
    std::size_t size;
  };
  const Case cases[] = {{"a", "a.inc", 248}, {"Mauszeiger1", "Mauszeig.inc", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ProgramRun r = run(exit_as(c.typed));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string text = dospc::testing::read_file(r.dir + "/" + c.file);
    EXPECT_EQ(text.size(), c.size);
    EXPECT_TRUE(text.starts_with(c.file.substr(0, c.file.size() - 4) + "Cursor : Maskrecord"));
    EXPECT_TRUE(text.ends_with("$0000),(\r\n$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000,\r\n"
                               "$0000,$0000,$0000,$0000,$0000,$0000,$0000,$0000));x: 0;y: 0);\r\n"));
  }
}

// Neuer Cursor puts the edited shape on the pointer and is relabelled
// Standard Cursor; Reset then sends the empty shape and keeps the label; a
// second click brings back the arrow. The snapshots show the shape the
// driver holds, which only function 9 sets.
TEST(Cursoredit, NeuerCursorTriesTheShapeOnThePointer) {
  ProgramRun r = run(click_cell(1, 1) + click(300, 470) + move(100, 300) + "snap tried\n" +
                     click(100, 470) + move(100, 300) + "snap reset\n" + click(300, 470) +
                     move(100, 300) + "snap arrow\n" + exit_as("x"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto shape = [&](const std::string& snap) {
    return dospc::testing::json_strings(r.file(snap + ".json"), "shape");
  };
  std::vector<std::string> edited(32, "0000"), empty(32, "0000");
  edited[0] = "8000";
  EXPECT_EQ(shape("tried"), edited);
  EXPECT_EQ(shape("reset"), empty);
  EXPECT_EQ(shape("arrow")[0], "3FFF");
  EXPECT_NE(r.file("tried.json").find("\"shown\":true"), std::string::npos);
  for (const char* snap : {"tried", "reset"})
    EXPECT_TRUE(shows_text(read_picture(r.snap + "/" + snap + ".png"), 218, 469, "Standard Cursor", kGreen))
        << snap;
  Picture arrow = read_picture(r.snap + "/arrow.png");
  EXPECT_TRUE(shows_text(arrow, 218, 469, "Neuer Cursor", kGreen));
  EXPECT_TRUE(cell_shows(read_picture(r.snap + "/reset.png"), 1, 1, kEmpty));
}

// On a 640 x 350 screen the boxes are columns 0-208, 213-421, 426-634,
// rows 329-349; the gaps, the bottom row and the rows above are misses.
TEST(Cursoredit, MenuBoxesOnAnEgaScreen) {
  ProgramRun r = run(click(210, 340) + click(100, 349) + click(300, 328) + click(213, 329) +
                         move(100, 200) + "snap ega\n" + exit_as("e", 349),
                     {{"DOSPC_ADAPTER", "ega"}});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Picture p = read_picture(r.snap + "/ega.png");
  ASSERT_EQ(p.height, 350);
  for (int x : {0, 208, 213, 421, 426, 634}) {
    EXPECT_EQ(p.at(x, 329), kWhite) << x;
    EXPECT_EQ(p.at(x, 349), kWhite) << x;
  }
  for (int x : {209, 212, 422, 425, 635, 639}) EXPECT_EQ(p.at(x, 340), kBlack) << x;
  EXPECT_TRUE(shows_text(p, 218, 339, "Standard Cursor", kGreen));  // only (213, 329) hit
  int clicks = 0;
  for (const Tone& t : tones(r)) clicks += t.t_off - t.t_on == 2;
  EXPECT_EQ(clicks, 2);  // box 2, then Exit
}

// The labels take their colour codes; a 2-colour screen draws them all in
// colour 1. Hercules graphics is video mode 6 to the driver until the end.
TEST(Cursoredit, LabelsInTheirColours) {
  struct Case {
    std::string adapter;
    int max_y, exit_x;
    uint32_t reset, neuer, exit;
    int box_width;
  };
  constexpr uint32_t kColour1 = 1;  // on 2 colours: as the grid lines
  const Case cases[] = {{"vga", 479, 500, kLightGreen, kGreen, kRed, 213},
                        {"cga", 199, 500, kColour1, kColour1, kColour1, 213},
                        {"herc", 347, 600, kColour1, kColour1, kColour1, 239}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    ProgramRun r = run("snap start\n" + exit_as("c", c.max_y, c.exit_x), {{"DOSPC_ADAPTER", c.adapter}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Picture p = read_picture(r.snap + "/start.png");
    auto colour = [&](uint32_t want) { return want == kColour1 ? p.at(15, 15) : want; };
    ASSERT_NE(p.at(15, 15), kBlack);
    const int y = c.max_y - 10;
    EXPECT_TRUE(shows_text(p, 5, y, "Reset", colour(c.reset)));
    EXPECT_TRUE(shows_text(p, c.box_width + 5, y, "Neuer Cursor", colour(c.neuer)));
    EXPECT_TRUE(shows_text(p, 2 * c.box_width + 5, y, "Exit", colour(c.exit)));
    std::vector<std::string> pokes = events_named(r, "poke");
    if (c.adapter == "herc") {
      ASSERT_EQ(pokes.size(), 2u);
      EXPECT_EQ(dospc::testing::json_number(pokes[0], "value"), 6);
      EXPECT_EQ(dospc::testing::json_number(pokes[1], "value"), 7);
    } else {
      EXPECT_TRUE(pokes.empty());
    }
  }
}

TEST(Cursoredit, WithoutAMouseDriverTheMessageAndCode1) {
  ProgramRun r = run("", {{"DOSPC_MOUSE", "none"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.screen()[11], std::string(19, ' ') + "MS Maustreiber nicht installiert !");
  EXPECT_TRUE(events_named(r, "gfx_open").empty());
}

TEST(Cursoredit, GraphicsStartErrorDrawsNoGrid) {
  ProgramRun r = run("", {{"DOSPC_ADAPTER", "none"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.screen()[0], "Grafik Initialisierungs Fehler Nr.: -2");
  EXPECT_FALSE(std::filesystem::exists(r.snap + "/final.png"));
  EXPECT_TRUE(events_named(r, "gfx_open").empty());
}

// While editing, Ctrl-Break ends at the next position read with "Break",
// then the console's own stop writes "^C" and ends with 255; the end step
// resets the driver.
TEST(Cursoredit, CtrlBreakWhileEditing) {
  ProgramRun r = run(move(20, 20) + "key Ctrl-Break\n");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.screen()[0], "Break");
  EXPECT_EQ(r.screen()[1], "^C");
  std::vector<std::string> trace = r.trace();
  ASSERT_GE(trace.size(), 3u);
  EXPECT_NE(trace[trace.size() - 3].find("\"ev\":\"gfx_close\""), std::string::npos);
  EXPECT_NE(trace[trace.size() - 2].find("\"ev\":\"int33\",\"in\":{\"ax\":0,"), std::string::npos);
}

// At the name prompt no position read follows: the console's stop alone,
// and no file.
TEST(Cursoredit, CtrlBreakAtTheNamePromptWritesNoFile) {
  ProgramRun r = run(click(500, 470) + "key Ctrl-Break\n");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.screen()[0], "Eingabe Cursorname : ^C");
  EXPECT_EQ(r.screen()[1], "");
  for (const auto& entry : std::filesystem::directory_iterator(r.dir))
    EXPECT_NE(entry.path().extension(), ".inc") << entry.path();
}

// A name the file system refuses, or a full disk, stops with the run-time
// error of its DOS number.
TEST(Cursoredit, FileErrorsAreRuntimeErrors) {
  struct Case {
    std::string typed;
    int code;
  };
  const Case cases[] = {{"nix/da", 3}, {"voll", 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string dir = dospc::testing::make_scratch_dir();
    ASSERT_EQ(::symlink("/dev/full", (dir + "/voll.inc").c_str()), 0);
    ProgramRun r = run(exit_as(c.typed), {}, dir);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.screen()[1], "Runtime error " + std::to_string(c.code) + " at write_include_file.");
  }
}

// A refused driver image ends the program with cursoredit's own line, the
// name and the colon touching; the images after it are never offered.
TEST(Cursoredit, RefusedDriverImageInCursoreditsWords) {
  dospc::testing::install_fake_platform();
  std::span<const uint8_t* const> builtin = dospc::builtin_driver_images();
  std::vector<const uint8_t*> images(builtin.begin(), builtin.end());
  const uint8_t* att = images[3];
  std::vector<uint8_t> damaged(att, att + (att[6] | att[7] << 8));
  damaged.back() ^= 0xFF;  // the check value no longer fits
  images[3] = damaged.data();
  int code = dospc::testing::run_as_program(
      [&] { dospc::register_driver_images(images, cursoredit::driver_texts); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(dospc::testing::screen_row(1), "AT&T: Treiber nicht gefunden!");
}

TEST(Cursoredit, Hex4) {
  EXPECT_EQ(cursoredit::hex4(0xFFFF), "FFFF");
  EXPECT_EQ(cursoredit::hex4(0x000A), "000A");
  EXPECT_EQ(cursoredit::hex4(0x8000), "8000");
  EXPECT_EQ(cursoredit::hex4(0), "0000");
}

// The file, included into a constant section after the type declaration,
// compiles with Free Pascal, and the program prints the same 32 words and
// the hot spot (15, 3) back.
TEST(Cursoredit, IncludeFileCompilesWithFreePascal) {
  if (!dospc::testing::have_tool("fpc"))
    GTEST_SKIP() << "fpc (Debian package fp-compiler) is not installed";
  ProgramRun r = run(move(247, 67) + "mouse down left\nmouse down right\nmouse up left\n"
                     "mouse up right\n" + click_cell(1, 1) + exit_as("Haken"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string text = dospc::testing::read_file(r.dir + "/Haken.inc");
  EXPECT_NE(text.find("x:15;y: 3);\r\n"), std::string::npos);
  std::ofstream(r.dir + "/show.pas") << "program show;\n"
                                        "type Maskrecord = record\n"
                                        "  mask: array[0..1, 0..15] of word; x, y: word;\n"
                                        "end;\n"
                                        "const\n"
                                        "{$I Haken.inc}\n"
                                        "var k, n: integer;\n"
                                        "begin\n"
                                        "  for k := 0 to 1 do\n"
                                        "    for n := 0 to 15 do writeln(HakenCursor.mask[k, n]);\n"
                                        "  writeln(HakenCursor.x); writeln(HakenCursor.y);\n"
                                        "end.\n";
  std::string compile = "cd '" + r.dir + "' && fpc -v0 show.pas >fpc.txt 2>&1 && ./show >out.txt";
  ASSERT_EQ(std::system(compile.c_str()), 0) << dospc::testing::read_file(r.dir + "/fpc.txt");
  std::string want;
  for (int n = 0; n < 32; ++n) want += n == 0 ? "32768\n" : n == 3 || n == 19 ? "1\n" : "0\n";
  want += "15\n3\n";
  EXPECT_EQ(dospc::testing::read_file(r.dir + "/out.txt"), want);
}

}  // namespace
