#include "output/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "output/png.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/run_program.h"

namespace dospc {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

void put_file(const std::string& path, const std::string& data) { std::ofstream(path) << data; }

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

// Writes the file at path; returns "ok" or the reason it failed.
using Writer = std::function<std::string(const std::string& path)>;

std::string text_writer(const std::string& path) {
  std::string why;
  return write_whole_file(path, std::string(20000, 'x'), why) ? "ok" : why;
}

// A picture that compresses badly, so that the limit is met among its rows.
std::string png_writer(const std::string& path) {
  std::string why;
  uint32_t noise = 12345;
  bool ok = write_png(path, 300, 200, PngColours::rgb, [&](int, uint8_t* row) {
    for (int i = 0; i < 300 * 3; ++i) row[i] = static_cast<uint8_t>((noise = noise * 1103515245u + 12345u) >> 16);
  }, why);
  return ok ? "ok" : why;
}

// A write that fails half-way (the file size limit, as a full disk) leaves
// the earlier file as it was and nothing else; one that succeeds replaces it.
TEST(WholeFile, FailedWriteKeepsTheEarlierFile) {
  struct Case {
    const char* name;
    Writer write;
  };
  const Case cases[] = {{"text", text_writer}, {"png", png_writer}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = testing::make_scratch_dir();
    std::string path = dir + "/final." + c.name;
    put_file(path, "earlier");
    EXPECT_EQ(testing::with_file_size_limit(4096, [&] { return c.write(path); }), "File too large");
    EXPECT_EQ(read_file(path), "earlier");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"final." + std::string(c.name)}) << "no temporary left";
    EXPECT_EQ(c.write(path), "ok");
    EXPECT_GT(read_file(path).size(), 4096u);
  }
}

// A link stays a link and its target gets the bytes; a device is written in
// place; a missing folder is the system's reason.
TEST(WholeFile, LinksDevicesAndMissingFolders) {
  std::string dir = testing::make_scratch_dir();
  put_file(dir + "/target", "earlier");
  fs::create_symlink("target", dir + "/link");
  std::string why;
  ASSERT_TRUE(write_whole_file(dir + "/link", "new", why)) << why;
  EXPECT_TRUE(fs::is_symlink(dir + "/link"));
  EXPECT_EQ(read_file(dir + "/target"), "new");

  EXPECT_TRUE(write_whole_file("/dev/null", "x", why)) << why;
  EXPECT_FALSE(write_whole_file("/dev/full", "x", why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_FALSE(write_whole_file(dir + "/no/such/file", "x", why));
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
}  // namespace dospc
