#include "machine/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace dospc {
namespace {

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { d().reset(640, 480); }
  MouseDriver& d() { return m_.mouse_driver; }
  void click(MouseButton b) {
    m_.mouse_button(b, true);
    m_.mouse_button(b, false);
  }
  Machine m_;
};

TEST_F(MouseDriverTest, PressesCountUntilTakenWithWhereTheLastWas) {
  m_.mouse_moved(10, 20);
  click(MouseButton::left);
  m_.mouse_moved(30, 40);
  click(MouseButton::left);
  m_.mouse_moved(50, 60);
  MouseDriver::PressInfo first = d().take_presses(0);
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(first.x, 30);
  EXPECT_EQ(first.y, 40);
  EXPECT_EQ(d().take_presses(0).count, 0);  // taken: counted from zero again
  EXPECT_EQ(d().take_presses(1).count, 0);  // the right button was never pressed
  EXPECT_EQ(d().take_presses(2).count, 0);  // no such button
  click(MouseButton::left);
  EXPECT_EQ(d().take_presses(0).count, 1);
}

TEST_F(MouseDriverTest, ShowCounterNeverGoesAboveVisible) {
  EXPECT_FALSE(d().visible());  // hidden after a reset
  d().show();
  EXPECT_TRUE(d().visible());
  d().show();  // a second show does not need a second hide
  d().hide();
  EXPECT_FALSE(d().visible());
  d().hide();
  d().show();
  EXPECT_FALSE(d().visible());  // one hide still open
  d().show();
  EXPECT_TRUE(d().visible());
  d().reset(640, 480);
  EXPECT_FALSE(d().visible());
}

TEST_F(MouseDriverTest, RangesKeepThePositionInside) {
  m_.mouse_moved(700, 300);
  EXPECT_EQ(d().x(), 639);  // the reset's range: the whole screen
  EXPECT_EQ(d().y(), 300);
  d().set_x_range(100, 200);
  d().set_y_range(250, 100);  // the wrong way round
  EXPECT_EQ(d().x(), 200);
  EXPECT_EQ(d().y(), 250);
  m_.mouse_moved(5, 5);
  EXPECT_EQ(d().x(), 100);
  EXPECT_EQ(d().y(), 100);
  m_.mouse_button(MouseButton::right, true);
  EXPECT_EQ(d().take_presses(1).x, 100);  // a press is where the driver has the pointer
  EXPECT_EQ(d().buttons(), 2);
}

// The procedure may let time pass (cursoredit's beeps for 20 ms), and the
// host delivers more input meanwhile: the nested press is counted at once
// and handed to the procedure after the running call.
TEST_F(MouseDriverTest, EventProcedureIsNeverReentered) {
  using namespace mouse_condition;
  struct Call {
    uint16_t conditions, buttons;
    int x, y;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  int depth = 0, deepest = 0;
  d().set_event_procedure(kLeftPressed | kRightPressed, [&](uint16_t c, uint16_t b, int x, int y) {
    deepest = std::max(deepest, ++depth);
    calls.push_back({c, b, x, y});
    if (calls.size() == 1) {
      m_.mouse_moved(7, 8);
      m_.mouse_button(MouseButton::right, true);
      EXPECT_EQ(d().take_presses(1).count, 1);
    }
    --depth;
  });
  m_.mouse_moved(3, 4);  // movement is not in the mask
  m_.mouse_button(MouseButton::left, true);
  m_.mouse_button(MouseButton::left, false);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(calls, (std::vector<Call>{{kLeftPressed, 1, 3, 4}, {kRightPressed, 3, 7, 8}}));

  d().reset(640, 480);  // forgets the procedure
  click(MouseButton::left);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(MouseDriverTest, WithoutADriverNothingIsCounted) {
  d().installed = false;
  click(MouseButton::left);
  EXPECT_EQ(d().take_presses(0).count, 0);
  d().show();
  EXPECT_FALSE(d().visible());
}

}  // namespace
}  // namespace dospc
