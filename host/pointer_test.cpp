#include "host/pointer.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.video.set_mode(9, 2);  // VGA 640 x 480, 16 colours
    m_.video.graphics_on = true;
    std::fill(m_.video.framebuffer.begin(), m_.video.framebuffer.end(), uint8_t{5});
    m_.mouse_driver.reset(640, 480);
    // Row 0 of the shape: black, white, unchanged, inverted; the rest
    // unchanged. The hot spot is column 1 of row 0.
    PointerShape shape;
    shape.screen_mask.fill(0xFFFF);
    shape.screen_mask[0] = 0x3FFF;  // columns 0, 1 cleared
    shape.cursor_mask[0] = 0x5000;  // columns 1, 3 set
    shape.hot_x = 1;
    m_.mouse_driver.set_shape(shape);
    m_.mouse_driver.show();
  }
  uint8_t at(const std::vector<uint8_t>& frame, int x, int y) { return frame[y * 640 + x]; }
  Machine m_;
};

TEST_F(PointerTest, DrawsAndXorOverACopyAtThePositionLessTheHotSpot) {
  m_.mouse_moved(101, 50);
  std::vector<uint8_t> frame = frame_with_pointer(m_);
  EXPECT_EQ(at(frame, 100, 50), 0);       // 0/0 black
  EXPECT_EQ(at(frame, 101, 50), 15);      // 0/1 white
  EXPECT_EQ(at(frame, 102, 50), 5);       // 1/0 unchanged
  EXPECT_EQ(at(frame, 103, 50), 5 ^ 15);  // 1/1 inverted
  EXPECT_EQ(at(frame, 99, 50), 5);
  EXPECT_EQ(std::count(m_.video.framebuffer.begin(), m_.video.framebuffer.end(), 5),
            640 * 480);  // the program's picture stays as it drew it
}

TEST_F(PointerTest, CutAtTheScreensEdges) {
  m_.mouse_moved(0, 479);  // the shape starts one column left of the screen
  std::vector<uint8_t> frame = frame_with_pointer(m_);
  EXPECT_EQ(at(frame, 0, 479), 15);
  EXPECT_EQ(at(frame, 2, 479), 5 ^ 15);
}

TEST_F(PointerTest, NothingWhileHiddenOrInText) {
  m_.mouse_moved(101, 50);
  m_.mouse_driver.hide();
  EXPECT_EQ(frame_with_pointer(m_), m_.video.framebuffer);
  m_.mouse_driver.show();
  m_.video.graphics_on = false;
  EXPECT_FALSE(pointer_shown(m_));
}

TEST_F(PointerTest, TwoColourModesInvertTheirOneBit) {
  m_.video.set_mode(1, 4);  // CGA 640 x 200, 2 colours, cleared to 0
  m_.mouse_moved(101, 50);
  std::vector<uint8_t> frame = frame_with_pointer(m_);
  EXPECT_EQ(at(frame, 101, 50), 1);
  EXPECT_EQ(at(frame, 103, 50), 1);
  EXPECT_EQ(at(frame, 102, 50), 0);
}

}  // namespace
}  // namespace dospc
