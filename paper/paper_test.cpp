/*
 * Checks the virtual printer by rendering small ESC/P byte streams and comparing the dots, page
 * counts, notes and errors that come back. Most tests end a stream with one 24-needle column in
 * mode 39 whose top needle alone is set, so the single dot it leaves shows where the head stood
 * after the bytes before it. The helper render collects pages through render_stream's callback,
 * and dots lists a page's printed dots, so a whole page compares as a short list. One test feeds
 * the same stream in pieces and expects the same result as the whole.
 */
#include "paper/paper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testsupport/pieces.h"

namespace paper {
namespace {

using Bytes = std::vector<uint8_t>;

// The pages are copies: a Page handed to page_done lives only during the call.
struct Rendered {
  std::vector<Page> pages;
  RenderResult result;
};

Rendered render(const Bytes& stream, RenderOptions options = {}) {
  Rendered r;
  // Pages arrive in order, so pages[i] is the sheet numbered i + 1.
  r.result = render_stream(stream, options, [&](const Page& p) { r.pages.push_back(p); });
  return r;
}

// The printed dots of a page as (x, y) pairs, row by row.
std::vector<std::pair<int, int>> dots(const Page& p) {
  // Scanning row by row gives the pairs sorted by y and then x, the order the expected lists are
  // written in.
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.dot(x, y)) out.emplace_back(x, y);
  return out;
}

TEST(Paper, PositionsFromFeedsAndSpacings) {
  // Each case moves the head and then prints one 24-needle column with only
  // the top needle: the dot shows where the head was.
  struct Case {
    const char* name;
    Bytes moves;
    std::pair<int, int> dot;
  };
  // Rows are 2 units of 1/360 inch: the starting spacing of 60 gives row 30 per line feed, ESC A 8
  // sets 48 so two feeds reach row 48, and ESC j 40 takes 80 units off the 200 from ESC J 100,
  // leaving row 60. A mode-39 column is 4 units of 1/720 wide, so two columns leave the head at
  // dot 2.
  const Case cases[] = {
      {"start", {}, {0, 0}},
      {"LF at 1/6 inch", {10}, {0, 30}},
      {"ESC A 8", {27, 'A', 8, 10, 10}, {0, 48}},
      {"ESC 3 n", {27, '3', 7, 10}, {0, 7}},
      {"ESC 2 back to 1/6", {27, 'A', 8, 27, '2', 10}, {0, 30}},
      {"ESC J n keeps the column", {27, '*', 39, 2, 0, 0, 0, 0, 0, 0, 0, 27, 'J', 5}, {2, 5}},
      {"CR returns", {27, '*', 39, 2, 0, 0, 0, 0, 0, 0, 0, 13}, {0, 0}},
      {"ESC @ resets the spacing", {27, '3', 7, 27, '@', 10}, {0, 30}},
      {"ESC f 1 n feeds n lines", {27, 'f', 1, 12}, {0, 12 * 30}},
      {"ESC j n feeds back", {27, 'J', 100, 27, 'j', 40}, {0, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes s = c.moves;
    // Mode 39, one column (nL 1, nH 0), three bytes with only the first needle set.
    s.insert(s.end(), {27, '*', 39, 1, 0, 0x80, 0, 0});
    Rendered r = render(s);
    ASSERT_FALSE(r.result.error) << *r.result.error;
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(dots(r.pages[0]), (std::vector<std::pair<int, int>>{c.dot}));
    EXPECT_TRUE(r.result.skipped.empty());
  }
}

TEST(Paper, BitImageModesAndDensities) {
  struct Case {
    uint8_t mode;
    Bytes column;  // one column, top needle only
    int width;     // dots across for two columns (each covers what it overlaps)
    int height;    // dots down for the top needle
  };
  // Mode 0 is 12 units of 1/720 per column, so the first column covers dots 0 to 2 and the second,
  // from unit 12, dots 3 to 5: six wide. Mode 40 is 2 units, so both columns fall in dot 0: one
  // wide. Eight-needle modes draw each needle 3 rows tall.
  const Case cases[] = {
      {0, {0x80}, 6, 3},    {1, {0x80}, 3, 3},       {3, {0x80}, 2, 3},       {4, {0x80}, 5, 3},
      {6, {0x80}, 4, 3},    {32, {0x80, 0, 0}, 6, 1}, {33, {0x80, 0, 0}, 3, 1}, {38, {0x80, 0, 0}, 4, 1},
      {39, {0x80, 0, 0}, 2, 1}, {40, {0x80, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // nL 2, nH 0: two columns of the case's bytes follow.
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
  // 0x01 in the first byte is needle 7, 0x80 in the second needle 8, 0x01 in the third needle 23;
  // in mode 39 each needle is one row.
  EXPECT_EQ(dots(r.pages[0]), (std::vector<std::pair<int, int>>{{0, 7}, {0, 8}, {0, 23}}));
}

TEST(Paper, PagesEndAtFormFeed) {
  Bytes one_dot = {27, '*', 39, 1, 0, 0x80, 0, 0};
  Bytes s = one_dot;
  s.push_back(12);
  // A form feed always ejects the sheet, dots or not; only at the stream's end is an empty page
  // not handed on.
  s.push_back(12);  // a blank sheet
  s.insert(s.end(), one_dot.begin(), one_dot.end());  // a last page without form feed
  Rendered r = render(s, RenderOptions{PaperSize{100, 50}});
  ASSERT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.pages[0].dots_set(), 1u);
  EXPECT_EQ(r.pages[1].dots_set(), 0u);
  EXPECT_EQ(r.pages[2].number, 3);
  EXPECT_EQ(r.pages[0].width, 100);
  EXPECT_EQ(r.pages[0].height, 50);
  EXPECT_EQ(render({10, 10}).pages.size(), 0u);  // nothing printed, nothing ejected
}

TEST(Paper, UnknownBytesAreNamedWithTheirOffsets) {
  // Offsets: LF at 0, the text run at 1, ESC E at 3 with no parameter, BEL at 5, ESC ~ at 6, which
  // the command set does not know, and ESC x at 8 with its parameter at 10; the image starts at
  // 11.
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

TEST(Paper, MalformedOrTruncatedStreamIsAnError) {
  struct Case {
    Bytes stream;
    const char* error;
  };
  // Errors are matched by their start only; the offset is that of the unfinished command's ESC.
  // Two mode-39 columns need 6 data bytes; five follow, so the message gives the total and the
  // count present.
  const Case cases[] = {
      {{10, 27}, "offset 1: truncated stream"},
      {{27, 'A'}, "offset 0: truncated stream"},
      {{27, '*', 39, 2}, "offset 0: truncated stream"},
      {{27, '*', 39, 2, 0, 1, 2, 3, 4, 5}, "offset 0: truncated stream: bit image needs 6 more byte(s), 5 follow"},
      {{10, 27, 'D', 8, 16}, "offset 1: truncated stream: ESC D needs 1 more byte(s)"},
  };
  for (const Case& c : cases) {
    Rendered r = render(c.stream);
    ASSERT_TRUE(r.result.error);
    EXPECT_EQ(r.result.error->rfind(c.error, 0), 0u) << *r.result.error;
  }
}

TEST(Paper, SkippedCommandsTakeTheirParameters) {
  // Each command is skipped with the parameters and data it has; the image
  // after it lands at the top left of the one page.
  struct Case {
    const char* name;
    Bytes command;
    const char* note;
  };
  // Many parameters are 12, the form-feed byte: had one been read as a single byte, a blank page
  // would be ejected and the image would land on a second page. ESC f 0 is a horizontal skip and
  // is only noted, unlike ESC f 1.
  const Case cases[] = {
      {"page length in lines", {27, 'C', 66}, "offset 0: ESC C not rendered"},
      {"page length in inches", {27, 'C', 0, 12}, "offset 0: ESC C not rendered"},
      {"horizontal skip", {27, 'f', 0, 12}, "offset 0: ESC f not rendered"},
      {"three parameters", {27, 'X', 0, 12, 0}, "offset 0: ESC X not rendered"},
      {"counted data", {27, '(', 'V', 2, 0, 12, 12}, "offset 0: ESC ( not rendered"},
      {"tab stops", {27, 'D', 8, 12, 0}, "offset 0: ESC D not rendered"},
      {"downloaded character", {27, '&', 0, 'A', 'A', 0, 1, 0, 12, 12, 12}, "offset 0: ESC & not rendered"},
      {"9-needle image", {27, '^', 0, 1, 0, 12, 12}, "offset 0: ESC ^ not rendered"},
      {"unrendered image mode", {27, '*', 5, 2, 0, 12, 12}, "offset 0: ESC * bit-image mode 5 not rendered"},
      {"48-needle image", {27, '*', 71, 1, 0, 12, 12, 12, 12, 12, 12},
       "offset 0: ESC * bit-image mode 71 not rendered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes s = c.command;
    s.insert(s.end(), {27, '*', 39, 1, 0, 0x80, 0, 0});
    Rendered r = render(s);
    ASSERT_FALSE(r.result.error) << *r.result.error;
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(dots(r.pages[0]), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(r.result.skipped, std::vector<std::string>{c.note});
  }
}

TEST(Paper, PiecesOfAnySizeRenderAsTheWhole) {
  // Form-feed bytes sit inside ESC C's parameters, the image data and ESC ('s data; only the bytes
  // at offsets 23 and 41 end pages, giving two.
  Bytes s = {10, 'H', 'i', 0, 0, 27, 'C', 0, 12, 27, '*', 39, 3, 0, 0xff, 0x81, 0x0c, 1, 2, 3, 12, 12, 12,
             12, 27, 'f', 1, 2, 27, 'K', 2, 0, 0x0c, 0xf0, 27, '(', 'c', 1, 0, 12, 'x', 12};
  Rendered whole = render(s);
  ASSERT_EQ(whole.pages.size(), 2u);
  // Pieces of 1 to 7 bytes split commands, parameters and image columns at every point, so the
  // renderer must carry a partial command and a half-read column across feed calls.
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    SCOPED_TRACE(piece);
    std::vector<Page> pages;
    StreamRenderer renderer({}, [&](const Page& p) { pages.push_back(p); });
    dospc::testing::in_pieces(s, piece, [&](std::span<const uint8_t> bytes) { renderer.feed(bytes); });
    RenderResult result = renderer.finish();
    EXPECT_EQ(result.skipped, whole.result.skipped);
    ASSERT_EQ(pages.size(), whole.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(dots(pages[i]), dots(whole.pages[i]));
  }
  EXPECT_EQ(whole.result.skipped, (std::vector<std::string>{
                                      "offset 1: 2 text character(s) not rendered",
                                      "offset 3: control code 00h not understood (2 times)",
                                      "offset 5: ESC C not rendered",
                                      "offset 34: ESC ( not rendered",
                                      "offset 40: 1 text character(s) not rendered",
                                  }));
}

TEST(Paper, PageLimitStopsTheStream) {
  // One dot and a form feed: 9 bytes per page.
  Bytes page = {27, '*', 39, 1, 0, 0x80, 0, 0, 12};
  Bytes s;
  for (int i = 0; i < 5; ++i) s.insert(s.end(), page.begin(), page.end());
  RenderOptions options;
  options.max_pages = 3;
  Rendered r = render(s, options);
  EXPECT_EQ(r.pages.size(), 3u);
  EXPECT_EQ(r.result.pages, 3);
  ASSERT_TRUE(r.result.stopped_at);
  // The fourth form feed, with 3 pages handed on, stops the rendering; the offset is that just
  // after the third form feed, 3 × 9 = 27.
  EXPECT_EQ(*r.result.stopped_at, 3 * page.size()) << "where the first page not rendered starts";
  options.max_pages = 5;
  // With a limit of 5 the fifth form feed still hands its page on, and the empty page after it is
  // not ejected.
  EXPECT_FALSE(render(s, options).result.stopped_at) << "exactly as many pages as allowed";
}

}  // namespace
}  // namespace paper
