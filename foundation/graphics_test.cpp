/*
 * Tests the graphics operations against a fake platform whose video framebuffer holds one colour
 * number per pixel, read back through the fixture's helpers. Each test starts from a freshly
 * installed platform; table-driven tests reinstall it for every case, so driver registration,
 * adapter and graphics state never carry over. Most tests register the built-in driver images and
 * open with detection, then draw and compare the lit screen pixels or a '#'/'.' picture against
 * the expected result. Status checks read gfx_result twice where they need to show that reading it
 * resets it to 0.
 */
#include "foundation/graphics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/console.h"
#include "foundation/gfxdriver_images.h"
#include "foundation/platform.h"
#include "machine/font8x8.h"
#include "testsupport/fake_host.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Gives each test a fresh fake platform in SetUp, plus helpers that open graphics and read the
// framebuffer back.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::install_fake_platform(); }

  Video& video() { return machine().video; }

  // Every built-in image must register to a driver number; without this, gfx_open fails with -3
  // because driver files are never searched for.
  void register_all() {
    for (const uint8_t* image : builtin_driver_images()) ASSERT_GE(gfx_register_driver(image), 0);
  }

  // Registers the built-in drivers and opens with detection on adapter a.
  void open_on(Adapter a) {
    video().adapter = a;
    register_all();
    int driver = gfx_detect_driver, mode = 0;
    gfx_open(driver, mode, "");
    ASSERT_EQ(gfx_result(), gfx_ok);
  }

  // The framebuffer is row-major, so for example (3, 2) on a 640-wide mode is element 2 * 640 + 3
  // = 1283.
  int at(int x, int y) { return video().framebuffer[static_cast<std::size_t>(y) * video().width + x]; }

  // The screen pixels that are not colour 0.
  Pixels lit() {
    Pixels p;
    for (int y = 0; y < video().height; ++y)
      for (int x = 0; x < video().width; ++x)
        if (at(x, y)) p.insert({x, y});
    return p;
  }

  // A screen area as rows of '#' (not colour 0) and '.'.
  std::vector<std::string> picture(int left, int top, int right, int bottom) {
    std::vector<std::string> rows;
    for (int y = top; y <= bottom; ++y) {
      std::string row;
      for (int x = left; x <= right; ++x) row += at(x, y) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

// gfx_detect is called before registering, so detection does not depend on registered images. Max
// x and y are the width and height less one.
TEST_F(GraphicsTest, DetectionOpensEachAdapterInItsHighestMode) {
  struct Case {
    Adapter adapter;
    int driver, mode, width, height, max_color, bios_mode;
  };
  const Case cases[] = {
      {Adapter::cga, gfx_cga, 4, 640, 200, 1, 0x06},
      {Adapter::mcga, gfx_mcga, 5, 640, 480, 1, 0x11},
      {Adapter::ega, gfx_ega, 1, 640, 350, 15, 0x10},
      {Adapter::ega64, gfx_ega64, 1, 640, 350, 3, 0x10},
      {Adapter::egamono, gfx_egamono, 3, 640, 350, 1, 0x0F},
      {Adapter::herc, gfx_herc, 0, 720, 348, 1, 3},  // no BIOS mode: the byte stays
      {Adapter::att400, gfx_att400, 5, 640, 400, 1, 0x40},
      {Adapter::vga, gfx_vga, 2, 640, 480, 15, 0x12},
      {Adapter::pc3270, gfx_pc3270, 0, 720, 350, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adapter_name(c.adapter)));
    testing::install_fake_platform();
    video().adapter = c.adapter;
    int mode = -1;
    EXPECT_EQ(gfx_detect(&mode), c.driver);
    EXPECT_EQ(mode, c.mode);
    register_all();
    int driver = gfx_detect_driver;
    mode = 0;
    gfx_open(driver, mode, "");
    EXPECT_EQ(gfx_result(), gfx_ok);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(gfx_max_x(), c.width - 1);
    EXPECT_EQ(gfx_max_y(), c.height - 1);
    EXPECT_EQ(gfx_max_color(), c.max_color);
    EXPECT_EQ(machine().bios_video_mode, c.bios_mode);
    EXPECT_TRUE(video().graphics_on);
    EXPECT_TRUE(video().graphics_shown);
  }
}

// gfx_close while not open must leave the BIOS mode byte at 3, the text mode the fake platform
// starts in.
TEST_F(GraphicsTest, NoAdapterFailsAndGraphicsStaysOff) {
  video().adapter = Adapter::none;
  register_all();
  EXPECT_EQ(gfx_detect(), gfx_no_adapter);
  int driver = gfx_detect_driver, mode = 0;
  gfx_open(driver, mode, "");
  EXPECT_EQ(gfx_result(), gfx_no_adapter);
  EXPECT_EQ(gfx_result(), gfx_ok);  // read once, then 0
  EXPECT_FALSE(video().graphics_on);
  EXPECT_FALSE(video().graphics_shown);
  EXPECT_EQ(gfx_max_x(), 0);
  EXPECT_EQ(gfx_max_color(), 0);
  gfx_set_pixel(0, 0, 1);  // harmless while closed
  gfx_line(0, 0, 10, 10);
  gfx_close();
  EXPECT_EQ(machine().bios_video_mode, 3);
}

// Every case expects driver and mode to come back as passed. For the one success, "CGA modes on
// VGA", the chosen driver and mode are the ones passed, so the same check holds.
TEST_F(GraphicsTest, OpenChecksDriverAndMode) {
  struct Case {
    const char* what;
    Adapter adapter;
    bool registered;
    int driver, mode, status;
  };
  const Case cases[] = {
      {"unregistered driver", Adapter::vga, false, gfx_detect_driver, 0, gfx_driver_not_found},
      {"CGA modes on VGA", Adapter::vga, true, gfx_cga, 4, gfx_ok},
      {"Hercules driver on VGA", Adapter::vga, true, gfx_herc, 0, gfx_no_adapter},
      {"VGA driver on Hercules", Adapter::herc, true, gfx_vga, 2, gfx_no_adapter},
      {"no driver 6", Adapter::vga, true, 6, 0, gfx_invalid_driver},
      {"negative driver", Adapter::vga, true, -3, 0, gfx_invalid_driver},
      {"mode out of range", Adapter::vga, true, gfx_vga, 3, gfx_invalid_mode},
      {"EGA mono has only mode 3", Adapter::egamono, true, gfx_egamono, 0, gfx_invalid_mode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::install_fake_platform();
    video().adapter = c.adapter;
    if (c.registered) register_all();
    int driver = c.driver, mode = c.mode;
    gfx_open(driver, mode, "");
    EXPECT_EQ(gfx_result(), c.status);
    EXPECT_EQ(video().graphics_on, c.status == gfx_ok);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
  }
}

// The valid, clipped viewport set first must survive every rejected call. The rejected calls pass
// clip false, so if one were accepted, the later pixel at (100, 0) would land on screen.
TEST_F(GraphicsTest, BadViewportFailsAndChangesNothing) {
  open_on(Adapter::vga);
  gfx_set_viewport(100, 100, 199, 149, true);
  const int bad[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10}, {0, 0, 10, 480},
                        {20, 0, 10, 10}, {0, 20, 10, 10}};
  for (const auto& b : bad) {
    SCOPED_TRACE(::testing::Message() << b[0] << "," << b[1] << "," << b[2] << "," << b[3]);
    gfx_set_viewport(b[0], b[1], b[2], b[3], false);
    EXPECT_EQ(gfx_result(), gfx_invalid_argument);
    EXPECT_EQ(gfx_result(), gfx_ok);
  }
  gfx_set_pixel(0, 0, 1);
  // In viewport coordinates this is screen (200, 100), one past the old right edge of 199.
  gfx_set_pixel(100, 0, 1);  // right of the old viewport: still clipped
  EXPECT_EQ(lit(), (Pixels{{100, 100}}));
  gfx_set_viewport(0, 0, 639, 479, true);  // the whole screen is fine
  EXPECT_EQ(gfx_result(), gfx_ok);
}

// The viewport is 10 x 10, so only (0,0) and (9,9) fall inside. They land at screen (10,20) and
// (19,29); every other point is outside the viewport.
TEST_F(GraphicsTest, PixelsAreClippedToTheViewport) {
  open_on(Adapter::vga);
  gfx_set_viewport(10, 20, 19, 29, true);
  for (auto [x, y] : {std::pair{0, 0}, {9, 9}, {-1, 0}, {0, -1}, {10, 0}, {0, 10}, {5000, -5000}})
    gfx_set_pixel(x, y, 2);
  EXPECT_EQ(lit(), (Pixels{{10, 20}, {19, 29}}));

  // Clipping off: origin still moves, but only the screen bounds drawing.
  gfx_set_viewport(10, 20, 19, 29, false);
  // Each point is offset by the origin (10, 20): (15,0) goes to (25,20), (-10,-20) to (0,0) and
  // (629,459) to (639,479). (630,0) and (-11,0) land at x 640 and x -1, off the screen.
  gfx_set_pixel(15, 0, 2);
  gfx_set_pixel(-10, -20, 2);
  gfx_set_pixel(629, 459, 2);
  gfx_set_pixel(630, 0, 2);
  gfx_set_pixel(-11, 0, 2);
  EXPECT_EQ(lit(), (Pixels{{10, 20}, {19, 29}, {25, 20}, {0, 0}, {639, 479}}));
}

// (0,0)-(6,2) covers 7 columns over 3 rows, split 2, 3, 2. The vertical line is given bottom
// first, and the last line is a single point.
TEST_F(GraphicsTest, LineIncludesBothEndsAndStepsEvenly) {
  open_on(Adapter::vga);
  gfx_line(0, 0, 6, 2);
  gfx_line(3, 7, 3, 4);
  gfx_line(6, 7, 6, 7);
  EXPECT_EQ(picture(0, 0, 7, 7), (std::vector<std::string>{
                                     "##......",
                                     "..###...",
                                     ".....##.",
                                     "........",
                                     "...#....",
                                     "...#....",
                                     "...#....",
                                     "...#..#.",
                                 }));
}

// Builds the expected pixels by drawing each line whole on an unclipped full screen, shifted by
// 200 so the clip window (screen 210-240 by 210-235) stays on screen. It then keeps the pixels
// inside the window and shifts them back. The clipped drawing uses origin (left, top), so
// subtracting it makes screen coordinates equal the line's own. The ±100000 line checks that
// far-off ends give the same pixels.
TEST_F(GraphicsTest, ClippedLinesKeepTheirPixels) {
  // Clipping must only remove pixels, never shift the ones that remain.
  const int lines[][4] = {{-30, 5, 60, 40},   {50, -7, 3, 70},  {-5, -5, 100, 100},
                          {12, 33, 12, -50},  {-40, 22, 90, 22}, {25, 2, 26, 80},
                          {-100000, 30, 100000, 31}};
  const int left = 10, top = 10, right = 40, bottom = 35;
  for (const auto& l : lines) {
    SCOPED_TRACE(::testing::Message() << l[0] << "," << l[1] << " " << l[2] << "," << l[3]);
    testing::install_fake_platform();
    open_on(Adapter::vga);
    // The whole line drawn with clipping off, from a viewport origin of 0.
    gfx_set_viewport(0, 0, 639, 479, false);
    gfx_line(l[0] + 200, l[1] + 200, l[2] + 200, l[3] + 200);
    Pixels expected;
    for (auto [x, y] : lit())
      if (x - 200 >= left && x - 200 <= right && y - 200 >= top && y - 200 <= bottom)
        expected.insert({x - 200, y - 200});
    gfx_clear();
    gfx_set_viewport(left, top, right, bottom, true);
    gfx_line(l[0] - left, l[1] - top, l[2] - left, l[3] - top);
    EXPECT_EQ(lit(), expected);
  }
}

// The second rectangle is (0,3)-(4,8) on screen. Only the top side (x 2-4 at y 3) and the right
// side (x 4 at y 4-5) fall inside 2-5 by 2-5.
TEST_F(GraphicsTest, RectangleIsClippedAtTheViewportEdge) {
  open_on(Adapter::vga);
  gfx_rectangle(1, 1, 4, 3);
  EXPECT_EQ(picture(0, 0, 5, 4), (std::vector<std::string>{
                                     "......",
                                     ".####.",
                                     ".#..#.",
                                     ".####.",
                                     "......",
                                 }));
  gfx_clear();
  gfx_set_viewport(2, 2, 5, 5, true);
  gfx_rectangle(-2, 1, 2, 6);  // left side outside, bottom side below
  EXPECT_EQ(picture(0, 0, 7, 7), (std::vector<std::string>{
                                     "........",
                                     "........",
                                     "........",
                                     "..###...",
                                     "....#...",
                                     "....#...",
                                     "........",
                                     "........",
                                 }));
}

// Each cell clears the screen and fills an 8 x 8 bar at the origin in colour 15, so all twelve
// patterns must differ within one 8 x 8 tile.
TEST_F(GraphicsTest, FillPatterns) {
  open_on(Adapter::vga);
  auto cell = [&](int pattern) {
    gfx_clear();
    gfx_set_fill_style(pattern, 15);
    gfx_bar(0, 0, 7, 7);
    return picture(0, 0, 7, 7);
  };
  std::set<std::vector<std::string>> distinct;
  for (int p = 0; p < 12; ++p) distinct.insert(cell(p));
  EXPECT_EQ(distinct.size(), 12u);

  EXPECT_EQ(cell(0), std::vector<std::string>(8, "........"));
  EXPECT_EQ(cell(1), std::vector<std::string>(8, "########"));
  // Diagonal cross-hatch: both diagonals, mirror-symmetric both ways.
  std::vector<std::string> cross = cell(8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(cross[i][i], '#');
    EXPECT_EQ(cross[i][7 - i], '#');
    EXPECT_EQ(cross[i], std::string(cross[i].rbegin(), cross[i].rend()));
    EXPECT_EQ(cross[i], cross[7 - i]);
  }
  // Close dots: single pixels, none touching another, denser than wide dots.
  auto count = [](const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), '#'));
    return n;
  };
  std::vector<std::string> dots = cell(11);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (dots[y][x] == '#') {
        // The neighbour checks wrap modulo 8, so dots that would touch across the edge of the next
        // tile also count.
        EXPECT_NE(dots[y][(x + 1) % 8], '#');
        EXPECT_NE(dots[(y + 1) % 8][x], '#');
      }
  EXPECT_GT(count(dots), count(cell(10)));
}

// The drawing colour is 4 but every filled pixel must be 2, which shows there is no outline. The
// rejected patterns 12 and -1 leave style 1 in colour 2 in place.
TEST_F(GraphicsTest, BarUsesFillStyleWithoutOutlineAndIsClipped) {
  open_on(Adapter::vga);
  gfx_set_color(4);
  gfx_set_fill_style(1, 2);
  gfx_set_fill_style(12, 2);
  EXPECT_EQ(gfx_result(), gfx_invalid_argument);
  gfx_set_fill_style(-1, 2);
  EXPECT_EQ(gfx_result(), gfx_invalid_argument);
  gfx_set_viewport(4, 4, 9, 9, true);
  // On screen the corners are (12,12) and (1,6), giving x 1-12 and y 6-12. Clipping to the
  // viewport 4-9 by 4-9 leaves x 4-9 and y 6-9, which is what the check at the next lines tests.
  gfx_bar(8, 8, -3, 2);  // corners in either order
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool inside = x >= 4 && x <= 12 && y >= 6 && y <= 12 && x <= 9 && y <= 9;
      EXPECT_EQ(at(x, y), inside ? 2 : 0) << x << "," << y;
    }
  // The empty pattern paints the background over what was there.
  gfx_set_fill_style(0, 2);
  // Covers screen (4,6)-(5,7) with colour 0, while (6,6) just outside keeps its 2.
  gfx_bar(0, 2, 1, 3);
  EXPECT_EQ(at(4, 6), 0);
  EXPECT_EQ(at(6, 6), 2);
}

// Clipping is off, yet clearing blanks exactly the 2 x 3 viewport. gfx_clear then blanks the whole
// screen regardless of the viewport.
TEST_F(GraphicsTest, ClearViewportBlanksOnlyTheViewport) {
  open_on(Adapter::vga);
  gfx_set_fill_style(1, 3);
  gfx_bar(0, 0, 639, 479);
  gfx_set_viewport(5, 5, 6, 7, false);
  gfx_clear_viewport();
  Pixels dark;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!at(x, y)) dark.insert({x, y});
  EXPECT_EQ(dark, (Pixels{{5, 5}, {6, 5}, {5, 6}, {6, 6}, {5, 7}, {6, 7}}));
  gfx_clear();
  EXPECT_TRUE(lit().empty());
}

// Pixels that a glyph leaves off keep the colour 1 background. The column bit is 0x80 >> col, so
// the leftmost column is the high bit. The second character starts 8 pixels on, at x 11.
TEST_F(GraphicsTest, TextDrawsGlyphsInTheDrawingColourAndIsClipped) {
  open_on(Adapter::vga);
  gfx_set_fill_style(1, 1);
  gfx_bar(0, 0, 40, 20);  // text leaves the pixels around its strokes alone
  gfx_set_color(14);
  gfx_text_at(3, 5, "A\xDB");
  const uint8_t* glyph = font8x8_glyph('A');
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      EXPECT_EQ(at(3 + col, 5 + row), glyph[row] & (0x80 >> col) ? 14 : 1) << col << "," << row;
      EXPECT_EQ(at(11 + col, 5 + row), 14);  // the full block
    }

  gfx_clear();
  // The viewport is 12 x 8. Three blocks at its origin would span 24 pixels, and the one at
  // (-4,-4) only overlaps pixels already lit, so exactly the viewport ends up lit.
  gfx_set_viewport(100, 100, 111, 107, true);
  gfx_text_at(0, 0, "\xDB\xDB\xDB");
  gfx_text_at(-4, -4, "\xDB");
  Pixels expected;
  for (int y = 100; y <= 107; ++y)
    for (int x = 100; x <= 111; ++x) expected.insert({x, y});
  EXPECT_EQ(lit(), expected);
}

// The stored colour is the value masked to the mode's largest colour: Hercules (1) keeps 7 as 1
// and 6 as 0, EGA64 (3) keeps 7 as 3, and VGA (15) keeps 20 as 4. gfx_get_color still returns the
// value as set.
TEST_F(GraphicsTest, ColoursAboveTheLargestTakeTheLowBits) {
  struct Case {
    Adapter adapter;
    int color, stored;
  };
  const Case cases[] = {{Adapter::herc, 7, 1}, {Adapter::herc, 6, 0}, {Adapter::ega64, 7, 3},
                        {Adapter::vga, 20, 4}, {Adapter::vga, 15, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << adapter_name(c.adapter) << " " << c.color);
    testing::install_fake_platform();
    open_on(c.adapter);
    gfx_set_pixel(0, 0, c.color);
    gfx_set_color(c.color);
    gfx_line(0, 1, 3, 1);
    EXPECT_EQ(at(0, 0), c.stored);
    EXPECT_EQ(at(3, 1), c.stored);
    EXPECT_EQ(gfx_get_color(), c.color);
  }
}

// VGA mode 1 is 640 x 350. The defaults restore drawing colour 15, the full-screen viewport and a
// solid fill in 15.
TEST_F(GraphicsTest, SetModeBlanksTheScreenAndRestoresDefaults) {
  open_on(Adapter::vga);
  gfx_set_viewport(10, 10, 20, 20, false);
  gfx_set_color(3);
  gfx_set_fill_style(8, 5);
  gfx_set_pixel(0, 0, 9);
  gfx_set_mode(1);
  EXPECT_EQ(gfx_result(), gfx_ok);
  EXPECT_TRUE(lit().empty());
  EXPECT_EQ(gfx_max_x(), 639);
  EXPECT_EQ(gfx_max_y(), 349);
  EXPECT_EQ(gfx_get_color(), 15);
  EXPECT_EQ(machine().bios_video_mode, 0x10);
  // The clipped bar keeps x 0-3 and y 345-349, which is 20 pixels, and the line keeps only
  // (639,0), for 21 in all.
  gfx_bar(-5, 345, 3, 400);  // whole screen viewport, clipped, solid in colour 15
  gfx_line(639, 0, 700, 0);
  EXPECT_EQ(lit().size(), 4u * 5u + 1u);
  EXPECT_EQ(at(0, 349), 15);
  EXPECT_EQ(at(639, 0), 15);

  // VGA has no mode 3, so the mode stays 1 and max y stays 349.
  gfx_set_mode(3);
  EXPECT_EQ(gfx_result(), gfx_invalid_mode);
  EXPECT_EQ(gfx_max_y(), 349);
}

// After close, the framebuffer keeps the last picture while drawing stops. Row 1 is blank, and the
// next console write lands there because the cursor is at the top left. A second close must not
// blank the text again.
TEST_F(GraphicsTest, CloseGoesBackToTextOnce) {
  gfx_set_mode(1);
  EXPECT_EQ(gfx_result(), gfx_not_open);
  con_write("before");
  open_on(Adapter::ega);
  gfx_set_pixel(1, 1, 5);
  gfx_close();
  EXPECT_FALSE(video().graphics_on);
  EXPECT_TRUE(video().graphics_shown);  // the last picture stays for snapshots
  EXPECT_EQ(at(1, 1), 5);
  EXPECT_EQ(machine().bios_video_mode, 3);
  EXPECT_EQ(gfx_max_x(), 0);
  EXPECT_EQ(testing::screen_row(1), "");
  gfx_set_pixel(2, 2, 5);  // closed: nothing drawn
  EXPECT_EQ(at(2, 2), 0);
  con_write("after");
  gfx_close();  // not open: nothing happens
  EXPECT_EQ(testing::screen_row(1), "after");
}

// Text mode turns graphics off but the driver stays open with its mode sizes, and gfx_set_mode
// brings graphics back.
TEST_F(GraphicsTest, TextModeKeepsGraphicsOpenUntilSetMode) {
  open_on(Adapter::vga);
  con_text_mode(3);
  EXPECT_FALSE(video().graphics_on);
  EXPECT_EQ(machine().bios_video_mode, 3);
  EXPECT_EQ(gfx_max_x(), 639);
  EXPECT_EQ(gfx_max_y(), 479);
  gfx_set_mode(2);
  EXPECT_EQ(gfx_result(), gfx_ok);
  EXPECT_TRUE(video().graphics_on);
  EXPECT_EQ(machine().bios_video_mode, 0x12);
}

// Detection on the AT&T adapter gives driver 8 mode 5. The close event names the mode current at
// close, 3, not the opened one.
TEST_F(GraphicsTest, TraceNamesDriverAndMode) {
  std::string path = testing::make_scratch_dir() + "/trace.jsonl";
  ASSERT_TRUE(machine().trace.open(path));
  video().adapter = Adapter::att400;
  register_all();
  int driver = 0, mode = 0;
  gfx_open(driver, mode, "");
  gfx_set_mode(3);
  gfx_close();
  std::string trace = testing::read_file(path);
  EXPECT_NE(trace.find("\"ev\":\"gfx_open\",\"driver\":8,\"mode\":5"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"gfx_mode\",\"driver\":8,\"mode\":3"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"gfx_close\",\"driver\":8,\"mode\":3"), std::string::npos) << trace;
}

}  // namespace
}  // namespace dospc
