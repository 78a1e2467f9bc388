/*
 * Checks the printer graphics demonstration at two levels: its drawing steps against the picture
 * in memory, and whole runs of the program against the screen, the printer stream, the picture
 * file and the trace. Before each pattern test, a fixture installs a fake platform, allocates and
 * clears the picture, and draws the fan. The program tests run the demo with environment settings
 * for the printer path or the heap size, then inspect what the run left in its folder. The dot
 * totals tie both levels together: the printed pages must hold the mirrored picture and then its
 * inverse.
 */
#include "prndemo/prndemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prngraph/prngraph.h"
#include "testsupport/fake_host.h"
#include "testsupport/run_program.h"
#include "tools/prnview/prnview.h"

namespace prndemo {
namespace {

using namespace prngraph;
using dospc::testing::read_file;

// Sums the set bits of every band byte, so band_table must hold allocated bands.
long count_dots() {
  long n = 0;
  for (uint8_t* band : band_table)
    for (int x = 0; x < kBandBytes; ++x) n += __builtin_popcount(band[x]);
  return n;
}

class PrndemoPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    dospc::testing::install_fake_platform();
    get_buffer();
    clear_buffer(0);
    draw_fan();
  }
  void TearDown() override { dispose_buffer(); }
};

TEST_F(PrndemoPattern, FanStaysInItsOctant) {
  EXPECT_EQ(count_dots(), 159146);
  for (int x = 0; x <= 719; ++x) EXPECT_TRUE(is_dot_set(static_cast<int16_t>(x), 0)) << x;
  EXPECT_FALSE(is_dot_set(719, 719));  // crossed by all 720 lines
  // Counts set dots outside the octant y <= x <= 719; the fan must leave none there.
  long outside = 0;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x)
      if (is_dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y)) && !(y <= x && x <= 719)) ++outside;
  EXPECT_EQ(outside, 0);
}

TEST_F(PrndemoPattern, MirrorGivesASymmetricFramedPicture) {
  mirror_octant();
  // The mirrored picture sets 1271316 of the 2073600 dots; the inverted page printed later holds
  // the other 802284.
  EXPECT_EQ(count_dots(), 1271316);
  // All four edges are set in full: row 0, row 1439, column 0 and column 1439.
  for (int i = 0; i < kColumns; ++i) {
    int16_t k = static_cast<int16_t>(i);
    ASSERT_TRUE(is_dot_set(k, 0) && is_dot_set(k, 1439) && is_dot_set(0, k) && is_dot_set(1439, k)) << i;
  }
  // The corner (719, 719) is clear after the fan, and its three mirror images at the centre are
  // clear too.
  for (auto [x, y] : {std::pair{719, 719}, {720, 719}, {719, 720}, {720, 720}})
    EXPECT_FALSE(is_dot_set(static_cast<int16_t>(x), static_cast<int16_t>(y)));
  // Samples every 7th row and 3rd column, checking the left-right mirror, the top-bottom mirror
  // and the transpose across the diagonal.
  for (int y = 0; y < kRows; y += 7)
    for (int x = 0; x < kColumns; x += 3) {
      auto at = [](int a, int b) { return is_dot_set(static_cast<int16_t>(a), static_cast<int16_t>(b)); };
      bool d = at(x, y);
      ASSERT_EQ(d, at(1439 - x, y));
      ASSERT_EQ(d, at(x, 1439 - y));
      ASSERT_EQ(d, at(y, x));
    }
}

// The demonstration screen after a whole run: title, then the window rows
// 5 to 25, scrolled so that the end of file_test shows.
const std::vector<std::string> kFinalScreen = {
    "Demonstration der Grafik-Unit für Matrix-Drucker unter Turbo-Pascal 4.0 !",
    "=========================================================================",
    "",
    "",
    "Nun wird die Grafik abgespeichert (mindestens 259200 Bytes freier",
    "Plattenspeicher erforderlich !), wieder eingelesen, invertiert",
    "und erneut ausgedruckt.",
    "Getestet werden folgende Prozeduren :",
    "- save_buffer",
    "- dispose_buffer",
    "- get_buffer",
    "- load_buffer",
    "- invert_buffer",
    "- plot_buffer",
    "",
    "Beim speichern . . . fertig !",
    "MemAvail nach Speicherfreigabe : 600000",
    "MemAvail nach erneuter Speicherallokation : 340800",
    "Beim Lesen . . . fertig !",
    "Beim Invertieren . . . fertig !",
    "Beim Drucken . . . fertig !",
    "",
    "*****   Auf Wiedersehen !   *****",
};

// Drops blank rows at the bottom, so the comparison ends at the last written line.
std::vector<std::string> trimmed(std::vector<std::string> rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The pages a printer would print from the stream, as prnview renders them.
std::vector<uint64_t> printed_dots(const std::string& stream) {
  std::vector<uint64_t> counts;
  // The page callback adds each page's count of set dots; the stream must render with no error and
  // no skipped bytes.
  prnview::RenderResult r = prnview::render_stream(
      std::span(reinterpret_cast<const uint8_t*>(stream.data()), stream.size()), {},
      [&](const prnview::Page& p) { counts.push_back(p.dots_set()); });
  EXPECT_FALSE(r.error);
  EXPECT_TRUE(r.skipped.empty());
  return counts;
}

TEST(PrndemoProgram, RunsBothTestsAndPrintsTwoPages) {
  dospc::testing::RunOptions options;
  // Sends the printer output to printer.out in the run's folder.
  options.env["DOSPC_PRINTER"] = "printer.out";
  dospc::testing::ProgramRun run = dospc::testing::run_program("prndemo", options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(trimmed(run.screen()), kFinalScreen);

  std::string stream = read_file(run.dir + "/printer.out");
  // The stream holds two plot_buffer outputs, one per page.
  ASSERT_EQ(stream.size(), 2u * kStreamBytes);
  // Offset 9 is the first picture byte: the LF (1 byte), the line spacing (3) and the bit-image
  // head (5) come before it.
  EXPECT_EQ(stream.substr(9, 3), "\xff\xff\xff");                // column 0 is set
  EXPECT_EQ(stream.substr(kStreamBytes + 9, 3), std::string(3, '\0'));  // and then clear
  // 802284 is 2073600 minus 1271316, so the second page is the inverse of the first.
  EXPECT_EQ(printed_dots(stream), (std::vector<uint64_t>{1271316, 802284}));

  // The file holds the first picture: its bands as records.
  std::string file = read_file(run.dir + "/BILD.PRT");
  ASSERT_EQ(file.size(), 259200u);
  // Band 0 column x is stream byte 9 + 3x; band 179 is the lower band of pass 59, at 4 + 59 * 4327
  // + 5 + 3x + 2.
  for (int x = 0; x < kColumns; ++x) {
    ASSERT_EQ(file[x], stream[9 + 3 * x]);  // band 0 is the upper band of pass 0
    ASSERT_EQ(file[1440 * 179 + x], stream[4 + 59 * 4327 + 5 + 3 * x + 2]);
  }

  // Every print event in the trace must report a whole stream of 259627 bytes, and there must be
  // exactly two.
  int print_events = 0;
  for (const std::string& line : run.trace())
    if (line.find("\"ev\":\"print\"") != std::string::npos) {
      ++print_events;
      EXPECT_NE(line.find("\"bytes\":259627"), std::string::npos) << line;
    }
  EXPECT_EQ(print_events, 2);
}

TEST(PrndemoProgram, TooLittleMemoryPrintsNothing) {
  dospc::testing::RunOptions options;
  // One byte below kMemoryNeeded (259500), so get_buffer declines and the demo stops after its
  // message.
  options.env["DOSPC_HEAP"] = "259499";
  dospc::testing::ProgramRun run = dospc::testing::run_program("prndemo", options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(trimmed(run.screen()), (std::vector<std::string>{
                              kFinalScreen[0], kFinalScreen[1], "", "",
                              "MemAvail vor Speicherallokation  : 259499",
                              "Nicht genügend Platz für den Grafikspeicher !",
                          }));
  // Neither a printer output file nor a picture file is created.
  EXPECT_FALSE(std::filesystem::exists(run.dir + "/lpt1.prn"));
  EXPECT_FALSE(std::filesystem::exists(run.dir + "/BILD.PRT"));
}

TEST(PrndemoProgram, UnusablePrinterIsReportedOnceAndTheRunGoesOn) {
  dospc::testing::RunOptions options;
  // A printer path inside a folder that does not exist.
  options.env["DOSPC_PRINTER"] = "no/such/folder/lpt1";
  dospc::testing::ProgramRun run = dospc::testing::run_program("prndemo", options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.err.find("DOSPC_PRINTER=no/such/folder/lpt1"), std::string::npos) << run.err;
  // The complaint takes one line: its only newline is the last character.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_EQ(trimmed(run.screen()).back(), "*****   Auf Wiedersehen !   *****");
  // The file test still saves the full picture despite the printer failure.
  EXPECT_EQ(std::filesystem::file_size(run.dir + "/BILD.PRT"), 259200u);
}

}  // namespace
}  // namespace prndemo
