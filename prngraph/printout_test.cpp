/*
 * Checks the printer stream and the picture file against the band layout. Each test starts with a
 * fake platform, a printer whose bytes a CaptureSink collects into printed_, a scratch folder, and
 * an allocated, cleared picture. TearDown releases the picture and removes the folder. The stream
 * tests compare bytes at offsets computed from the pass layout. The file tests call save_buffer
 * and load_buffer through run, so that a run-time error shows up as the exit code being compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "prngraph/prngraph.h"
#include "testsupport/fake_host.h"
#include "testsupport/run_program.h"

namespace prngraph {
namespace {

namespace fs = std::filesystem;

// Printer sink that appends every written byte to a vector owned by the caller and never reports a
// failure; the vector must outlive the sink.
class CaptureSink : public dospc::PrinterSink {
 public:
  explicit CaptureSink(std::vector<uint8_t>& out) : out_(out) {}
  bool write(const uint8_t* data, std::size_t size) override {
    out_.insert(out_.end(), data, data + size);
    return true;
  }

 private:
  std::vector<uint8_t>& out_;
};

class PrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dospc::testing::install_fake_platform();
    // Attaching the sink before any plotting lets plot() collect everything plot_buffer sends.
    dospc::machine().printer.attach(std::make_unique<CaptureSink>(printed_));
    dir_ = dospc::testing::make_scratch_dir();
    get_buffer();
    clear_buffer(0);
  }
  void TearDown() override {
    dispose_buffer();
    fs::remove_all(dir_);
  }

  // Discards earlier output, plots, then flushes the printer so that bytes it still holds reach
  // the sink before the copy is returned.
  std::vector<uint8_t> plot() {
    printed_.clear();
    plot_buffer();
    dospc::machine().printer.flush();
    return printed_;
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Runs body as a program; returns its exit code (0 if it returned).
  static int run(const std::function<void()>& body) { return dospc::testing::run_as_program(body); }

  std::vector<uint8_t> printed_;
  std::string dir_;
};

// Offset of data byte (column x, band b of the pass) in pass p.
std::size_t data_offset(int p, int x, int b) { return 4 + p * 4327 + 5 + 3 * x + b; }

TEST_F(PrintoutTest, StreamFrameOfAnEmptyPicture) {
  std::vector<uint8_t> s = plot();
  ASSERT_EQ(s.size(), kStreamBytes);
  // The first 9 bytes are the LF, the line spacing ESC A 8 and the bit-image head of pass 0; the
  // last 5 are the CR LF of pass 59, ESC 2 and FF.
  const std::vector<uint8_t> head = {10, 27, 65, 8, 27, 42, 39, 160, 5};
  const std::vector<uint8_t> tail = {13, 10, 27, 50, 12};
  EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 9), head);
  EXPECT_EQ(std::vector<uint8_t>(s.end() - 5, s.end()), tail);
  // Each pass is 4327 bytes starting at 4 + 4327p: the 5-byte head, 4320 data bytes (all zero
  // here), then CR and LF.
  for (int p = 0; p < 60; ++p) {
    std::size_t start = 4 + p * 4327;
    ASSERT_EQ(std::vector<uint8_t>(s.begin() + start, s.begin() + start + 5),
              std::vector<uint8_t>(seq_bit_image.begin(), seq_bit_image.end()));
    for (std::size_t i = start + 5; i < start + 4325; ++i) ASSERT_EQ(s[i], 0) << i;
    ASSERT_EQ(s[start + 4325], 13);
    ASSERT_EQ(s[start + 4326], 10);
  }
}

TEST_F(PrintoutTest, DotTravelsInItsPassColumnAndByte) {
  struct Case {
    int x, y;
  };
  for (Case c : {Case{0, 0}, Case{1439, 1439}, Case{5, 9}, Case{700, 23}, Case{3, 24}, Case{1000, 1000}}) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    clear_buffer(0);
    set_dot(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    std::vector<uint8_t> s = plot();
    // The dot lands in pass y / 24 and band (y % 24) / 8 of that pass, at byte 3x + band after the
    // head at 4 + 4327p + 5. For (3, 24) that is pass 1, band 0, offset 4345 and mask 128.
    std::size_t at = data_offset(c.y / 24, c.x, (c.y % 24) / 8);
    EXPECT_EQ(s[at], dot_masks[c.y % 8]);
    // With the dot's byte zeroed, the stream must equal the empty picture's, so no other byte
    // depends on the dot.
    s[at] = 0;
    EXPECT_EQ(s, [&] {
      clear_buffer(0);
      return plot();
    }());
  }
}

TEST_F(PrintoutTest, SaveWritesBandsAsRecordsAndLoadRestores) {
  // Band k column x holds (k * 7 + x) mod 256, so every record and column is recognisable; band
  // 100 column 33 holds 733 mod 256 = 221.
  for (int k = 0; k < kBands; ++k)
    for (int x = 0; x < kBandBytes; ++x) band_table[k][x] = static_cast<uint8_t>(k * 7 + x);
  std::string file = path("BILD.PRT");
  EXPECT_EQ(run([&] { save_buffer(file); }), 0);
  std::string bytes = dospc::testing::read_file(file);
  ASSERT_EQ(bytes.size(), 259200u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[1440 * 100 + 33]), static_cast<uint8_t>(100 * 7 + 33));
  // A fresh, cleared allocation ensures that every matching byte comes from the file.
  dispose_buffer();
  get_buffer();
  clear_buffer(0);
  EXPECT_EQ(run([&] { load_buffer(file); }), 0);
  EXPECT_TRUE(buffer_loaded);
  for (int k = 0; k < kBands; ++k)
    for (int x = 0; x < kBandBytes; ++x) ASSERT_EQ(band_table[k][x], static_cast<uint8_t>(k * 7 + x));
  // Saving again replaces the file rather than adding to it.
  EXPECT_EQ(run([&] { save_buffer(file); }), 0);
  EXPECT_EQ(fs::file_size(file), 259200u);
}

TEST_F(PrintoutTest, LoadOfAMissingFileKeepsThePicture) {
  set_dot(1, 2);
  for (const std::string& name : {path("nothing"), path("no/such/folder"), dir_, std::string()}) {
    SCOPED_TRACE(name);
    // Set beforehand so the test sees load_buffer reset it; the names are a missing file, a
    // missing folder, a folder and the empty name.
    buffer_loaded = true;
    EXPECT_EQ(run([&] { load_buffer(name); }), 0);
    EXPECT_FALSE(buffer_loaded);
    EXPECT_TRUE(is_dot_set(1, 2));
  }
}

TEST_F(PrintoutTest, LoadOfShortAndLongFiles) {
  // Two full records and 100 bytes of a third: the third read comes short, giving run-time error
  // 100 as the exit code.
  std::string bytes(1440 * 2 + 100, '\xff');
  std::ofstream(path("short"), std::ios::binary) << bytes;
  EXPECT_EQ(run([&] { load_buffer(path("short")); }), 100);
  EXPECT_EQ(band_table[1][1439], 255);  // records before the short one are in
  // Byte 100 of band 2 lies just past the 100 bytes read, so it keeps its cleared value.
  EXPECT_EQ(band_table[2][100], 0);
  EXPECT_NE(dospc::testing::screen_row(1).find("Runtime error 100"), std::string::npos);

  // A longer file loads normally; only its first 259200 bytes are read.
  std::string long_file(259200, '\x11');
  long_file += std::string(5000, '\x22');
  std::ofstream(path("long"), std::ios::binary) << long_file;
  EXPECT_EQ(run([&] { load_buffer(path("long")); }), 0);
  EXPECT_EQ(band_table[179][1439], 0x11);
}

TEST_F(PrintoutTest, SaveFailuresStopWithTheSystemError) {
  fs::create_directory(path("sub"));
  struct Case {
    std::string name;
    int code;
  };
  // The expected exit codes are DOS error numbers: 3 for a missing folder, 5 for a folder used as
  // a file name.
  const Case cases[] = {
      {path("missing/BILD.PRT"), 3},  // path not found
      {path("sub"), 5},               // a folder: access denied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run([&] { save_buffer(c.name); }), c.code);
  }
  // Writing to /dev/full fails with ENOSPC, which save_buffer reports as 101, a short write.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(run([&] { save_buffer("/dev/full"); }), 101);  // a full disk
  }
}

}  // namespace
}  // namespace prngraph
