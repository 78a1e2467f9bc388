#include <gtest/gtest.h>

#include <string>

#include "host/snapshot.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

// A picture that compresses badly, so that libpng itself meets the full
// disk in the middle of the rows (not only the close does).
Video noisy_picture() {
  Video v;
  v.width = 640;
  v.height = 480;
  v.framebuffer.resize(640 * 480);
  uint32_t x = 12345;
  for (uint8_t& pixel : v.framebuffer) {
    x = x * 1103515245u + 12345u;
    pixel = static_cast<uint8_t>(x >> 16);
  }
  for (int c = 0; c < 16; ++c) v.palette[c] = static_cast<uint32_t>(c) * 0x110F0D;
  return v;
}

TEST(Png, FailedWriteIsToldWithTheReason) {
  Video v = noisy_picture();
  std::string why;
  EXPECT_FALSE(write_framebuffer_png(v, "/dev/full", &why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_FALSE(write_framebuffer_png(v, testing::make_scratch_dir() + "/no/such/folder.png", &why));
  EXPECT_EQ(why, "No such file or directory");
  std::string path = testing::make_scratch_dir() + "/ok.png";
  EXPECT_TRUE(write_framebuffer_png(v, path));
  EXPECT_EQ(testing::read_file(path).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace dospc
