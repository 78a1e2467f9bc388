#include "host/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/file_size_limit.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

// A machine whose snapshot files are all larger than a few kilobytes: a full
// text screen and a graphics picture that compresses badly.
void fill(Machine& m, uint32_t seed) {
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col) m.text.at(col, row).ch = static_cast<uint8_t>('A' + (seed + col) % 26);
  Video& v = m.video;
  v.width = 640;
  v.height = 480;
  v.framebuffer.resize(640 * 480);
  for (uint8_t& pixel : v.framebuffer) pixel = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
  for (int c = 0; c < 16; ++c) v.palette[c] = static_cast<uint32_t>(c) * 0x110F0D;
  v.graphics_on = v.graphics_shown = true;
}

// A snapshot whose files cannot be written whole (a full disk, here the file
// size limit) leaves the earlier snapshot's files as they were, and names
// each file that failed.
TEST(Snapshot, FailedWriteKeepsTheEarlierFiles) {
  std::string dir = testing::make_scratch_dir();
  Machine m;
  fill(m, 1);
  std::string error;
  ASSERT_TRUE(write_snapshot(m, dir, "final", error)) << error;
  const char* const names[] = {"final.txt", "final.json", "final.png"};
  std::vector<std::string> earlier;
  for (const char* name : names) earlier.push_back(testing::read_file(dir + "/" + name));

  fill(m, 2);
  std::string said = testing::with_file_size_limit(1024, [&] {
    std::string why;
    return write_snapshot(m, dir, "final", why) ? std::string("written") : why;
  });
  EXPECT_EQ(said, "cannot write the snapshot file " + dir + "/final.txt (File too large), " + dir +
                      "/final.json (File too large), " + dir + "/final.png (File too large)");
  for (std::size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(testing::read_file(dir + "/" + names[i]), earlier[i]) << names[i];
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3) << "no temporary left";
}

}  // namespace
}  // namespace dospc
