// Interrupt 33h as the programs call it: registers in and out, the far
// addresses of a shape and of an event procedure, and mouse reads as polls.
#include <gtest/gtest.h>

#include <array>

#include "foundation/platform.h"
#include "foundation/services.h"
#include "testsupport/fake_host.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
  Regs r;
  r.ax = ax, r.bx = bx, r.cx = cx, r.dx = dx, r.es = es;
  mouse_driver_call(r);
  return r;
}

class MouseServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { host_ = &testing::install_fake_platform(); }
  Machine& m() { return machine(); }
  testing::FakeHost* host_ = nullptr;
};

TEST_F(MouseServiceTest, ResetAnswersFFFFhOnlyWithADriver) {
  Regs r = call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  m().mouse_driver.installed = false;
  r = call(0);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(MouseServiceTest, EveryCallIsTracedWithItsRegisters) {
  std::string path = testing::make_scratch_dir() + "/trace.jsonl";
  ASSERT_TRUE(m().trace.open(path));
  call(0);
  m().mouse_moved(10, 20);
  m().mouse_button(MouseButton::left, true);
  call(5, 0);
  m().trace.close();  // the lines of polls are held until another event or the close
  EXPECT_EQ(testing::read_file(path),
            "{\"t\":0,\"ev\":\"int33\",\"in\":{\"ax\":0,\"bx\":0,\"cx\":0,\"dx\":0},"
            "\"out\":{\"ax\":65535,\"bx\":2,\"cx\":0,\"dx\":0}}\n"
            "{\"t\":0,\"ev\":\"int33\",\"in\":{\"ax\":5,\"bx\":0,\"cx\":0,\"dx\":0},"
            "\"out\":{\"ax\":1,\"bx\":1,\"cx\":10,\"dx\":20}}\n");
}

// A text mode is a 640 x 200 screen to the driver, whatever is shown: the
// Hercules graphics screen has no BIOS mode, so a program writes 6 into the
// BIOS data byte before the reset to give the driver the whole screen.
TEST_F(MouseServiceTest, ResetTakesTheScreenOfTheBiosVideoMode) {
  m().video.adapter = Adapter::herc;
  m().video.set_mode(7, 0);
  m().video.graphics_on = true;
  m().mouse_moved(700, 300);
  call(0);
  Regs r = call(3);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 199);
  poke_byte(0x0040, 0x0049, 6);
  EXPECT_EQ(m().bios_video_mode, 6);
  call(0);
  r = call(3);
  EXPECT_EQ(r.cx, 700);
  EXPECT_EQ(r.dx, 300);
}

// The driver copies the words at ES:DX: changing them afterwards changes
// nothing until the shape is sent again.
TEST_F(MouseServiceTest, ShapeIsCopiedFromItsFarAddress) {
  static std::array<uint16_t, 32> words;
  for (int i = 0; i < 32; ++i) words[i] = static_cast<uint16_t>(0x1111 * (i % 16));
  FarPtr at = far_address(words.data(), sizeof words);
  call(0);
  call(9, 5, 0xFFFF, at.offset, at.segment);  // hot spot (5, -1)
  words[0] = 0xABCD;
  const PointerShape& shape = m().mouse_driver.shape();
  EXPECT_EQ(shape.screen_mask[0], 0x0000);
  EXPECT_EQ(shape.screen_mask[3], 0x3333);
  EXPECT_EQ(shape.cursor_mask[15], 0xFFFF);
  EXPECT_EQ(shape.hot_x, 5);
  EXPECT_EQ(shape.hot_y, -1);
  call(9, 0, 0, 0, 0xFFFF);  // an address the program never made: ignored
  EXPECT_EQ(m().mouse_driver.shape().hot_x, 5);
}

Regs g_event_regs;
int g_events = 0;
void record_event(Regs& regs) {
  g_event_regs = regs;
  ++g_events;
}

TEST_F(MouseServiceTest, EventProcedureGetsTheEventInItsRegisters) {
  g_events = 0;
  FarPtr entry = far_address(record_event);
  call(0);
  call(0x0C, 0, mouse_condition::kRightPressed, entry.offset, entry.segment);
  m().mouse_moved(33, 44);
  m().mouse_button(MouseButton::left, true);  // not in the mask
  m().mouse_button(MouseButton::right, true);
  EXPECT_EQ(g_events, 1);
  EXPECT_EQ(g_event_regs.ax, mouse_condition::kRightPressed);
  EXPECT_EQ(g_event_regs.bx, 3);
  EXPECT_EQ(g_event_regs.cx, 33);
  EXPECT_EQ(g_event_regs.dx, 44);
  call(0);  // a reset forgets it
  m().mouse_button(MouseButton::right, false);
  m().mouse_button(MouseButton::right, true);
  EXPECT_EQ(g_events, 1);
}

// A program that reads the mouse in a loop waits for it: after a run of
// reads without a change each read is a poll that lets time pass and takes
// input, and a program that only reads the mouse cannot hang.
TEST_F(MouseServiceTest, ReadingAnUnchangedMouseIsAPoll) {
  call(0);
  for (int i = 0; i < 300; ++i) call(3);
  EXPECT_EQ(m().clock.now_ms(), 0u);  // a scan: no time passes, no input taken
  int pumps = 0;
  host_->on_pump = [&](Machine& mm) {
    if (++pumps == 5) mm.mouse_moved(1, 1);
  };
  while (m().mouse_driver.x() == 0) call(5, 0);
  uint64_t moved_at = m().clock.now_ms();
  EXPECT_GT(moved_at, 0u);
  for (int i = 0; i < 300; ++i) call(3);
  EXPECT_EQ(m().clock.now_ms(), moved_at);  // after a change the reads are a scan again
  int code = testing::run_as_program([] {
    for (;;) call(3);
  });
  EXPECT_EQ(code, 124);  // the fake host's end for a program waiting on nothing
}

// Without a driver the reads answer nothing, but a program that waits on them
// still waits: time passes, input is taken, and the host can end it.
TEST_F(MouseServiceTest, ReadingWithoutADriverIsAPollToo) {
  m().mouse_driver.installed = false;
  for (uint16_t function : {uint16_t{3}, uint16_t{5}}) {
    int pumps = 0;
    host_->on_pump = [&](Machine&) { ++pumps; };
    uint64_t before = m().clock.now_ms();
    for (int i = 0; i < 2000; ++i) {
      Regs r = call(function, 0, 7, 8);
      ASSERT_EQ(r.cx, 7);  // registers unchanged
      ASSERT_EQ(r.dx, 8);
    }
    EXPECT_GT(m().clock.now_ms(), before) << function;
    EXPECT_GT(pumps, 0) << function;
  }
  host_->on_pump = nullptr;
  int code = testing::run_as_program([] {
    for (;;) call(3);
  });
  EXPECT_EQ(code, 124);
}

// Showing and hiding repaint only when what is shown changes; a shape sent
// twice from one block keeps its one far address.
TEST_F(MouseServiceTest, ShowAndHidePresentOnlyAChange) {
  call(0);
  call(1);  // shown
  int presents = host_->presents;
  call(1);  // already shown
  EXPECT_EQ(host_->presents, presents);
  call(2);  // hidden
  EXPECT_EQ(host_->presents, presents + 1);
  call(2);  // nested: still hidden
  call(1);
  EXPECT_EQ(host_->presents, presents + 1);
  call(1);  // shown again
  EXPECT_EQ(host_->presents, presents + 2);
}

TEST_F(MouseServiceTest, SameDataKeepsItsFarAddress) {
  static std::array<uint16_t, 64> words{};
  FarPtr small = far_address(words.data(), 64);
  FarPtr large = far_address(words.data(), sizeof words);
  EXPECT_EQ(large.segment, small.segment);
  EXPECT_EQ(far_address(words.data(), 64).segment, small.segment);
  words[32 + 1] = 0x5555;  // the second half is now within the address's reach
  call(0);
  call(9, 0, 0, 64, small.segment);
  EXPECT_EQ(m().mouse_driver.shape().screen_mask[1], 0x5555);
}

}  // namespace
}  // namespace dospc
