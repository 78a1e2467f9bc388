// Program-level tests: the built spheretrace run under the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/picture.h"
#include "testsupport/run_program.h"

namespace {

using dospc::testing::Picture;
using dospc::testing::read_picture;
using dospc::testing::ProgramRun;
using dospc::testing::RunOptions;

const std::string kSource = DOSPC_SOURCE_DIR "/spheretrace/";

// Where two pictures differ, for the failure message.
std::string compare(const Picture& want, const Picture& got) {
  if (want.width != got.width || want.height != got.height)
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", want " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  int count = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if ((want.at(x, y) != 0) != (got.at(x, y) != 0) && count++ == 0) first_x = x, first_y = y;
  if (count == 0) return want.pixels == got.pixels ? "" : "same pixels, other colours";
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first_x) + ", " +
         std::to_string(first_y) + ")";
}

std::string sample_answers() {
  std::string text = dospc::testing::read_file(kSource + "scenes/sample.txt");
  return text.substr(0, text.rfind('\n') + 1);  // the seven answer lines
}

ProgramRun run(const std::string& stdin_text, std::map<std::string, std::string> env = {}) {
  RunOptions options;
  options.stdin_text = stdin_text;
  options.env = std::move(env);
  return dospc::testing::run_program("spheretrace", options);
}

ProgramRun run_script(const std::string& script, std::map<std::string, std::string> env = {}) {
  RunOptions options;
  options.script = script;
  options.env = std::move(env);
  return dospc::testing::run_program("spheretrace", options);
}

int count_events(const ProgramRun& r, const std::string& ev) {
  const std::string tag = "\"ev\":\"" + ev + "\"";
  const std::vector<std::string> trace = r.trace();
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const std::string& l) {
    return l.find(tag) != std::string::npos;
  }));
}

// The first trace line of an event.
std::string first_event(const ProgramRun& r, const std::string& ev) {
  for (const std::string& line : r.trace())
    if (line.find("\"ev\":\"" + ev + "\"") != std::string::npos) return line;
  return "";
}

void expect_reference(const ProgramRun& r, const std::string& reference) {
  const Picture want = read_picture(kSource + "testdata/" + reference);
  ASSERT_GT(want.width, 0) << reference;
  EXPECT_EQ("", compare(want, read_picture(r.snap + "/final.png"))) << reference;
}

TEST(Spheretrace, SampleDrawingsMatchTheReferences) {
  struct Case {
    const char* adapter;
    const char* reference;
    const char* mode;
  };
  const Case cases[] = {
      {"vga", "sample_vga_drawing.png", "\"mode\":2"},
      {"cga", "sample_cga_drawing.png", "\"mode\":4"},
      {"herc", "sample_herc_drawing.png", "\"mode\":0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    // A key typed ahead ends the final wait at once.
    ProgramRun r = run(sample_answers() + "Zx", {{"DOSPC_ADAPTER", c.adapter}});
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_NE(std::string::npos, first_event(r, "gfx_mode").find(c.mode));
    EXPECT_EQ(2, count_events(r, "beep"));
    expect_reference(r, c.reference);
  }
}

// Scenes that take the drawing where the sample scene does not: glass that
// lets no light through at its rim, rays into the sky and total reflection,
// straight rays, a sphere cut by the picture, the floor on every row, values
// so small that products of them fall below the real range, a shadow apart
// from the sphere on its right (the floor between them), and a stop by
// division by zero in the middle of the picture (glass of index 0 seen
// straight through its centre), which leaves the lower half drawn.
TEST(Spheretrace, OtherScenesMatchTheirReferences) {
  struct Case {
    const char* answers;  // the seven answer lines
    const char* adapter;
    const char* reference;
    int exit_code;
  };
  const Case cases[] = {
      {"0 0 1\n1\n3 1 1.4\n4 -6 5\n-0.5 1 -0.6\n30 23.5\n0.7\n", "vga", "low_lamp_vga_drawing.png",
       0},
      {"0 0 2.5\n1.2\n-3 4 9\n0 -7 0.6\n0 1 0.12\n35 26\n2.4\n", "vga",
       "sphere_in_sky_vga_drawing.png", 0},
      {"-1 3 1\n1\n2 -2 6\n0 -3 2\n-0.2 1 -0.4\n30 23.5\n1\n", "vga", "index_one_vga_drawing.png",
       0},
      {"0 0 3\n3\n-6 -3 15\n0 -5.5 3\n0 1 0\n30 25\n1.5\n", "vga", "sphere_cut_vga_drawing.png", 0},
      {"1 1 2\n2\n-4 3 9\n0 -3 12\n0.1 0.3 -1\n40 30\n1.33\n", "cga", "steep_view_cga_drawing.png",
       0},
      {"-1.8 5 1.1\n1.1\n-6 2 8\n0.8 -1.5 2.2\n1e-19 6 -1.7\n30 23.5\n1.5\n", "vga",
       "tiny_view_x_vga_drawing.png", 0},
      {"0 5 2.5\n1\n-6 0 5\n0 -5 5\n3 12.5 -3.75\n30 23.5\n1.5\n", "vga",
       "shadow_right_vga_drawing.png", 0},
      {"0 0 1\n1\n-3 2 6\n0 -6 1\n0 1 0\n30 23.5\n0\n", "vga", "index_zero_vga_stop.png", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    ProgramRun r = run(std::string(c.answers) + "Zx", {{"DOSPC_ADAPTER", c.adapter}});
    EXPECT_EQ(c.exit_code, r.exit_code) << r.err;
    if (c.exit_code != 0) {
      EXPECT_EQ("Runtime error " + std::to_string(c.exit_code) + " at real division.\n", r.err);
    }
    expect_reference(r, c.reference);
  }
}

TEST(Spheretrace, SampleSketchMatchesTheReference) {
  ProgramRun r = run(sample_answers() + "sx");
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(0, count_events(r, "beep"));
  expect_reference(r, "sample_vga_sketch.png");
}

TEST(Spheretrace, DialogTextsAndNumbersSpreadOverLines) {
  // The centre typed on three lines with an extra number after the third;
  // lower-case z selects the drawing.
  const std::string script =
      "type -1.8\\r\ntype 5\\r\ntype 1.1 99\\r\ntype 1.1\\r\ntype -6 2 8\\r\n"
      "type 0.8 -1.5 2.2\\r\ntype -1.2 6 -1.7\\r\ntype 30 23.5\\r\ntype 1.5\\r\n"
      "snap dialog\ntype zx\n";
  ProgramRun r = run_script(script);
  EXPECT_EQ(0, r.exit_code) << r.err;
  const std::vector<std::string> want = {
      "Die Kugelparameter:",
      "Der Mittelpunkt (xyz): -1.8",
      "5",
      "1.1 99",
      "Der Radius ..........: 1.1",
      "",
      "Koordinaten der Lampe  (xyz): -6 2 8",
      "Koordinaten der Kamera (xyz): 0.8 -1.5 2.2",
      "Der Blickvektor (xyz) ......: -1.2 6 -1.7",
      "Die \xc3\x96" "ffnungswinkel (hv) ....: 30 23.5",
      "Brechungsindex n ...........: 1.5",
      "",
      "<S>kizze oder <Z>eichnung ? :",
  };
  std::vector<std::string> screen = r.screen("dialog");
  screen.resize(want.size());
  EXPECT_EQ(want, screen);
  expect_reference(r, "sample_vga_drawing.png");
}

TEST(Spheretrace, FunctionKeyAtTheModePromptSketchesAndEndsAtOnce) {
  // The key's second code is still waiting when the sketch is done, so the
  // program ends without further input (else the host would end it, 124).
  ProgramRun r = run_script("type " + std::string("-1.8 5 1.1\\r1.1\\r-6 2 8\\r0.8 -1.5 2.2\\r") +
                            "-1.2 6 -1.7\\r30 23.5\\r1.5\\r\nkey F1\n");
  EXPECT_EQ(0, r.exit_code) << r.err;
  expect_reference(r, "sample_vga_sketch.png");
}

TEST(Spheretrace, NoAdapterWritesOnlyTheGraphicsError) {
  for (const char* adapter : {"none", "mda"}) {  // a plain monochrome adapter has no graphics
    SCOPED_TRACE(adapter);
    ProgramRun r = run(sample_answers() + "Zx", {{"DOSPC_ADAPTER", adapter}});
    EXPECT_EQ(0, r.exit_code);
    std::vector<std::string> screen = r.screen();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ("*** Grafik-Fehler Nr. -2", screen[0]);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), ""), static_cast<long>(screen.size()) - 1);
    EXPECT_EQ("", first_event(r, "gfx_open"));
  }
}

TEST(Spheretrace, BadInputStopsWithRuntimeErrors) {
  struct Case {
    const char* what;
    std::string input;
    int code;
    std::string last_prompt;  // the screen line just before the error report
  };
  const Case cases[] = {
      {"no number", "-1.8 5 1.1\n1,1\n", 106, "Der Radius ..........: 1,1"},
      {"radius 0, before the empty line", "-1.8 5 1.1\n0\n", 200, "Der Radius ..........: 0"},
      {"view straight down, before the mode prompt",
       "-1.8 5 1.1\n1.1\n-6 2 8\n0.8 -1.5 2.2\n0 0 -1\n30 23.5\n1.5\nZx", 200,
       "Brechungsindex n ...........: 1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun r = run(c.input);
    EXPECT_EQ(c.code, r.exit_code) << r.err;
    const std::vector<std::string> screen = r.screen();
    auto it = std::find(screen.begin(), screen.end(), c.last_prompt);
    ASSERT_NE(screen.end(), it);
    ASSERT_NE(screen.end(), it + 1);
    EXPECT_EQ(0u, (it + 1)->find("Runtime error " + std::to_string(c.code) + " at "));
    EXPECT_EQ("", first_event(r, "gfx_mode"));  // graphics never came back on
  }
}

TEST(Spheretrace, AttAdapterDrawsInTheModeThePictureIsComputedFor) {
  ProgramRun r = run(sample_answers() + "Zx", {{"DOSPC_ADAPTER", "att400"}});
  EXPECT_EQ(0, r.exit_code) << r.err;
  const std::string open = first_event(r, "gfx_open"), mode = first_event(r, "gfx_mode");
  const std::string open_mode = open.substr(open.find("\"mode\""));
  EXPECT_EQ(open_mode, mode.substr(mode.find("\"mode\"")));
  const Picture p = read_picture(r.snap + "/final.png");
  ASSERT_EQ(640, p.width);
  ASSERT_EQ(400, p.height);
  // The floor fills the picture down to its bottom corners.
  int left = 0, right = 0;
  for (int x = 0; x < 40; ++x) left += p.at(x, 397) != 0, right += p.at(639 - x, 397) != 0;
  EXPECT_GT(left, 5);
  EXPECT_GT(right, 5);
}

}  // namespace
