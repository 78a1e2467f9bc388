// The mouse module against the machine's driver, on a fake host.
#include "cursoredit/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "cursoredit/cursoredit.h"
#include "foundation/console.h"
#include "foundation/gfxdriver_images.h"
#include "foundation/graphics.h"
#include "foundation/platform.h"
#include "foundation/runtime.h"
#include "machine/font8x8.h"
#include "testsupport/fake_host.h"

namespace cursoredit {
namespace {

using dospc::machine;
using dospc::MouseButton;

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dospc::testing::install_fake_platform();
    break_flag = hercules_flag = false;
    active_cursor = nullptr;
    max_x = 79;
    max_y = 24;
    driver_regs.ax = 0;
    call_driver();
  }
  // Starts VGA graphics (640 x 480, 16 colours) and adapts the driver to it.
  void start_graphics() {
    for (const uint8_t* image : dospc::builtin_driver_images()) dospc::gfx_register_driver(image);
    int driver = dospc::gfx_detect_driver, mode = 0;
    dospc::gfx_open(driver, mode, "");
    adapt_to_graphics();
  }
  void move(int x, int y) { machine().mouse_moved(x, y); }
  void click(MouseButton b) {
    machine().mouse_button(b, true);
    machine().mouse_button(b, false);
  }
};

TEST_F(MouseTest, MirrorModeThreeTwiceGivesTheSourceBack) {
  Maskrecord once{}, twice{};
  mirror_cursor(check_cursor, once, 3);
  mirror_cursor(once, twice, 3);
  EXPECT_EQ(twice.mask, check_cursor.mask);
  EXPECT_EQ(twice.x, check_cursor.x);
  EXPECT_EQ(twice.y, check_cursor.y);
  EXPECT_EQ(once.mask[1][15 - 6], 0x030E);  // row 6 flipped to row 9, 70C0 mirrored
  mirror_cursor(once, once, 3);             // in place
  EXPECT_EQ(once.mask, check_cursor.mask);
}

TEST_F(MouseTest, DerivedShapesPointTheOtherWays) {
  init_mouse();
  struct Case {
    const char* name;
    const Maskrecord& shape;
    uint16_t x, y;
  };
  const Case cases[] = {{"corner", corner_arrow_cursor, 15, 15},
                        {"right", right_arrow_cursor, 15, 3},
                        {"down", down_arrow_cursor, 5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shape.x, c.x);
    EXPECT_EQ(c.shape.y, c.y);
  }
  EXPECT_EQ(right_arrow_cursor.mask[1][3], 0x7FFE);
  EXPECT_EQ(right_arrow_cursor.mask[1][1], 0x0300);  // 00C0 mirrored
  EXPECT_EQ(down_arrow_cursor.mask[0][15], up_arrow_cursor.mask[0][0]);
  EXPECT_EQ(corner_arrow_cursor.mask[0][15], 0xFFFC);  // 3FFF both ways
}

TEST_F(MouseTest, PointerInRegionIsHalfOpenWhicheverWayTheCornersCome) {
  max_x = 639, max_y = 479;
  set_x_range(0, 639);
  set_y_range(0, 479);
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{15, 15, true}, {29, 29, true}, {30, 20, false}, {20, 30, false},
                        {14, 20, false}, {20, 14, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    move(c.x, c.y);
    EXPECT_EQ(pointer_in_region(15, 15, 30, 30), c.inside);
    EXPECT_EQ(pointer_in_region(30, 30, 15, 15), c.inside);
    EXPECT_EQ(pointer_in_region(30, 15, 15, 30), c.inside);
  }
}

// The same record is sent once, whatever its words are by then; another
// record in between sends it again.
TEST_F(MouseTest, SetCursorShapeSendsARecordOnlyWhenAnotherWasSentBetween) {
  Maskrecord shape = arrow_cursor;
  set_cursor_shape(shape);
  shape.mask[1][0] = 0xF00F;
  set_cursor_shape(shape);
  EXPECT_EQ(machine().mouse_driver.shape().cursor_mask[0], 0x0000);
  set_cursor_shape(hand_cursor);
  EXPECT_EQ(machine().mouse_driver.shape().hot_x, 5);
  set_cursor_shape(shape);
  EXPECT_EQ(machine().mouse_driver.shape().cursor_mask[0], 0xF00F);
  EXPECT_EQ(active_cursor, &shape);
}

TEST_F(MouseTest, RangesAreLoweredToTheScreen) {
  start_graphics();
  EXPECT_EQ(max_x, 639);
  EXPECT_EQ(max_y, 479);
  set_x_range(0, 1000);
  set_y_range(600, 700);
  move(2000, 10);
  uint16_t x, y;
  get_mouse_pos(x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);  // both ends lowered: the range is the last row
}

TEST_F(MouseTest, PressInfoCountsFromZeroAfterEachAsking) {
  move(40, 50);
  click(MouseButton::left);
  click(MouseButton::left);
  uint16_t presses, x, y;
  EXPECT_FALSE(button_press_info(left_button, presses, x, y));
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(x, 40);
  button_press_info(left_button, presses, x, y);
  EXPECT_EQ(presses, 0);
  machine().mouse_button(MouseButton::left, true);
  EXPECT_TRUE(button_press_info(left_button, presses, x, y));  // held now
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(left_button_down());
  EXPECT_FALSE(right_button_down());
}

TEST_F(MouseTest, ClampToScreenComparesTheWholeWord) {
  max_x = 639, max_y = 349;
  struct Case {
    uint16_t x, y, want_x, want_y;
  };
  const Case cases[] = {{700, 400, 639, 349}, {65535, 0, 639, 0}, {10, 65535, 10, 349},
                        {639, 349, 639, 349}};
  for (const Case& c : cases) {
    uint16_t x = c.x, y = c.y;
    clamp_to_screen(x, y);
    EXPECT_EQ(x, c.want_x) << c.x;
    EXPECT_EQ(y, c.want_y) << c.y;
  }
}

TEST_F(MouseTest, BitOfByte) {
  EXPECT_FALSE(bit_of_byte(0xFF, 8));
  EXPECT_FALSE(bit_of_byte(0xFF, 200));
  EXPECT_TRUE(bit_of_byte(0x80, 7));
  EXPECT_FALSE(bit_of_byte(0x7F, 7));
  EXPECT_TRUE(bit_of_byte(0x01, 0));
}

// The first Ctrl-Break reaches break_handler, which hands it on to the
// console's handler and puts that back; the next position read ends with
// "Break", then the console's "^C" and 255, and the end step resets the
// driver.
TEST_F(MouseTest, CtrlBreakStopsAtTheNextPositionRead) {
  init_mouse();
  dospc::Keyboard& kb = machine().keyboard;
  machine().mouse_driver.show();
  kb.press_ctrl_break();
  EXPECT_TRUE(break_flag);
  EXPECT_TRUE(kb.break_pending());
  EXPECT_EQ(dospc::get_break_vector(), &dospc::Keyboard::raise_break_line);
  break_flag = false;
  kb.press_ctrl_break();  // a second press goes straight to the console's handler
  EXPECT_FALSE(break_flag);
  break_flag = true;
  int code = dospc::testing::run_as_program([] {
    uint16_t x, y;
    get_mouse_pos(x, y);
  });
  EXPECT_EQ(code, 255);
  EXPECT_EQ(dospc::testing::screen_row(1), "Break");
  EXPECT_EQ(dospc::testing::screen_row(2), "^C");
  EXPECT_FALSE(machine().mouse_driver.visible());  // end_mouse reset the driver
}

TEST_F(MouseTest, HerculesScreenIsVideoMode6UntilTheEnd) {
  machine().video.adapter = dospc::Adapter::herc;
  adapt_to_graphics();
  EXPECT_TRUE(hercules_flag);
  EXPECT_EQ(machine().bios_video_mode, 6);
  end_mouse();
  EXPECT_EQ(machine().bios_video_mode, 7);
}

TEST_F(MouseTest, MenuBarWithoutItemsIsADivisionByZero) {
  std::array<bool, 21> flags{};
  EXPECT_EQ(dospc::testing::run_as_program([&] { menu_bar("10Eins: ", 0, flags); }), 200);
}

// An item coded "00" is inverse: blocks in the largest colour, one more
// than its text, from 2 pixels left of the text, the text in colour 0.
TEST_F(MouseTest, MenuItemCodedDoubleZeroIsInverse) {
  start_graphics();
  std::array<bool, 21> flags{};
  EXPECT_EQ(menu_bar("00Hallo: ", 1, flags), 0);
  const dospc::Video& v = machine().video;
  auto pixel = [&](int x, int y) { return v.framebuffer[y * v.width + x]; };
  const int top = 479 - 10;
  EXPECT_EQ(pixel(3, top), 15);
  EXPECT_EQ(pixel(3 + 6 * 8 - 1, top + 7), 15);
  EXPECT_EQ(pixel(3 + 6 * 8, top + 3), 0);
  const uint8_t* h = dospc::font8x8_glyph('H');
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(pixel(5 + col, top + row), (h[row] & (0x80 >> col)) ? 0 : 15) << row << "," << col;
}

}  // namespace
}  // namespace cursoredit
