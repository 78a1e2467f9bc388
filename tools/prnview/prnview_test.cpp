#include "tools/prnview/prnview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/run_program.h"

namespace prnview {
namespace {

using Bytes = std::vector<uint8_t>;

struct Rendered {
  std::vector<Page> pages;
  RenderResult result;
};

Rendered render(const Bytes& stream, PaperSize paper = {}) {
  Rendered r;
  r.result = render_stream(stream, paper, [&](const Page& p) { r.pages.push_back(p); });
  return r;
}

// The printed dots of a page as (x, y) pairs, row by row.
std::vector<std::pair<int, int>> dots(const Page& p) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.dot(x, y)) out.emplace_back(x, y);
  return out;
}

TEST(Prnview, PositionsFromFeedsAndSpacings) {
  // Each case moves the head and then prints one 24-needle column with only
  // the top needle: the dot shows where the head was.
  struct Case {
    const char* name;
    Bytes moves;
    std::pair<int, int> dot;
  };
  const Case cases[] = {
      {"start", {}, {0, 0}},
      {"LF at 1/6 inch", {10}, {0, 30}},
      {"ESC A 8", {27, 'A', 8, 10, 10}, {0, 48}},
      {"ESC 3 n", {27, '3', 7, 10}, {0, 7}},
      {"ESC 2 back to 1/6", {27, 'A', 8, 27, '2', 10}, {0, 30}},
      {"ESC J n keeps the column", {27, '*', 39, 2, 0, 0, 0, 0, 0, 0, 0, 27, 'J', 5}, {2, 5}},
      {"CR returns", {27, '*', 39, 2, 0, 0, 0, 0, 0, 0, 0, 13}, {0, 0}},
      {"ESC @ resets the spacing", {27, '3', 7, 27, '@', 10}, {0, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes s = c.moves;
    s.insert(s.end(), {27, '*', 39, 1, 0, 0x80, 0, 0});
    Rendered r = render(s);
    ASSERT_FALSE(r.result.error) << *r.result.error;
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(dots(r.pages[0]), (std::vector<std::pair<int, int>>{c.dot}));
    EXPECT_TRUE(r.result.skipped.empty());
  }
}

TEST(Prnview, BitImageModesAndDensities) {
  struct Case {
    uint8_t mode;
    Bytes column;  // one column, top needle only
    int width;     // dots across for two columns (each covers what it overlaps)
    int height;    // dots down for the top needle
  };
  const Case cases[] = {
      {0, {0x80}, 6, 3},    {1, {0x80}, 3, 3},       {3, {0x80}, 2, 3},       {4, {0x80}, 5, 3},
      {6, {0x80}, 4, 3},    {32, {0x80, 0, 0}, 6, 1}, {33, {0x80, 0, 0}, 3, 1}, {38, {0x80, 0, 0}, 4, 1},
      {39, {0x80, 0, 0}, 2, 1}, {40, {0x80, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Bytes s = {27, '*', c.mode, 2, 0};
    for (int i = 0; i < 2; ++i) s.insert(s.end(), c.column.begin(), c.column.end());
    Rendered r = render(s);
    ASSERT_FALSE(r.result.error);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0].dots_set(), static_cast<uint64_t>(c.width * c.height));
    EXPECT_TRUE(r.pages[0].dot(c.width - 1, c.height - 1));
  }
  // ESC K is mode 0 in short: one 60-per-inch column of 8 needles.
  EXPECT_EQ(render({27, 'K', 1, 0, 0x81}).pages.at(0).dots_set(), 2u * 3 * 3);
  // Needle order inside a 24-needle column: MSB of the first byte on top.
  Rendered r = render({27, '*', 39, 1, 0, 0x01, 0x80, 0x01});
  EXPECT_EQ(dots(r.pages[0]), (std::vector<std::pair<int, int>>{{0, 7}, {0, 8}, {0, 23}}));
}

TEST(Prnview, PagesEndAtFormFeed) {
  Bytes one_dot = {27, '*', 39, 1, 0, 0x80, 0, 0};
  Bytes s = one_dot;
  s.push_back(12);
  s.push_back(12);  // a blank sheet
  s.insert(s.end(), one_dot.begin(), one_dot.end());  // a last page without form feed
  Rendered r = render(s, PaperSize{100, 50});
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].dots_set(), 1u);
  EXPECT_EQ(r.pages[1].dots_set(), 0u);
  EXPECT_EQ(r.pages[2].number, 3);
  EXPECT_EQ(r.pages[0].width, 100);
  EXPECT_EQ(r.pages[0].height, 50);
  EXPECT_EQ(render({10, 10}).pages.size(), 0u);  // nothing printed, nothing ejected
}

TEST(Prnview, UnknownBytesAreNamedWithTheirOffsets) {
  Bytes s = {10, 'H', 'i', 27, 'E', 7, 27, '~', 27, 'x', 1, 27, '*', 39, 1, 0, 0x80, 0, 0};
  Rendered r = render(s);
  ASSERT_FALSE(r.result.error);
  EXPECT_EQ(r.result.skipped, (std::vector<std::string>{
                                  "offset 1: 2 text character(s) not rendered",
                                  "offset 3: ESC E not rendered",
                                  "offset 5: control code 07h not understood",
                                  "offset 6: ESC ~ not understood",
                                  "offset 8: ESC x not rendered",
                              }));
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_TRUE(r.pages[0].dot(0, 30));  // the image after them is still in place
}

TEST(Prnview, MalformedOrTruncatedStreamIsAnError) {
  struct Case {
    Bytes stream;
    const char* error;
  };
  const Case cases[] = {
      {{10, 27}, "offset 1: truncated stream"},
      {{27, 'A'}, "offset 0: truncated stream"},
      {{27, '*', 39, 2}, "offset 0: truncated stream"},
      {{27, '*', 39, 2, 0, 1, 2, 3, 4, 5}, "offset 0: truncated stream: bit image needs 6"},
      {{27, '*', 5, 1, 0, 0}, "offset 0: ESC * with unknown bit-image mode 5"},
  };
  for (const Case& c : cases) {
    Rendered r = render(c.stream);
    ASSERT_TRUE(r.result.error);
    EXPECT_EQ(r.result.error->rfind(c.error, 0), 0u) << *r.result.error;
  }
}

TEST(Prnview, ToolWritesPagesAndCounts) {
  std::string dir = dospc::testing::make_scratch_dir();
  Bytes s = {27, '*', 39, 2, 0, 0xff, 0xff, 0xff, 0x80, 0, 0, 12};
  std::FILE* f = std::fopen((dir + "/stream").c_str(), "wb");
  std::fwrite(s.data(), 1, s.size(), f);
  std::fclose(f);
  std::string tool = std::string(DOSPC_BIN_DIR) + "/prnview";
  auto run = [&](const std::string& args) {
    std::string out;
    std::FILE* p = ::popen(("cd '" + dir + "' && '" + tool + "' " + args + " 2>&1").c_str(), "r");
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = ::pclose(p);
    return std::make_pair(WEXITSTATUS(status), out);
  };
  EXPECT_EQ(run("--count stream"), std::make_pair(0, std::string("25\n")));
  EXPECT_EQ(run("-o out/ -c < stream"),
            std::make_pair(0, std::string("out/page-1.png: 1530 x 1980 dots, 25 dots set (image 2 x 24)\n")));
  EXPECT_TRUE(std::filesystem::exists(dir + "/out/page-1.png")) << "a folder given with a slash";
  EXPECT_EQ(run("-o 'p%d' stream").first, 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/p1.png")) << "%d stands for the page number";
  EXPECT_EQ(run("--bogus").first, 2);
  EXPECT_EQ(run("missing-file").first, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prnview
