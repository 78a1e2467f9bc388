#include "host/terminal/terminal_picture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/cp437.h"
#include "host/terminal/terminal_picture_grid.h"
#include "machine/font8x8.h"
#include "testsupport/picture.h"

namespace dospc {
namespace {

int luma(uint32_t rgb) {  // 0..255
  return static_cast<int>((299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF)) /
                          1000);
}

// One cell of a rendered picture line.
struct ShownCell {
  uint32_t fg = 0, bg = 0;
  char32_t symbol = U' ';
  // The brightest colour the cell shows: its foreground where the symbol
  // has ink, its background where it leaves any.
  int brightness() const {
    int b = 0;
    if (symbol != U' ') b = luma(fg);
    if (symbol != U'\u2588') b = std::max(b, luma(bg));
    return b;
  }
};

// Reads back a line of 24-bit SGR colours and symbols.
std::vector<ShownCell> parse_line(std::string_view line) {
  std::vector<ShownCell> cells;
  uint32_t fg = 0, bg = 0;
  while (!line.empty()) {
    if (line[0] == '\x1b') {
      std::size_t end = line.find('m');
      std::string sgr(line.substr(2, end - 2));
      unsigned layer = 0, r = 0, g = 0, b = 0;
      if (std::sscanf(sgr.c_str(), "%u;2;%u;%u;%u", &layer, &r, &g, &b) == 4)
        (layer == 38 ? fg : bg) = r << 16 | g << 8 | b;
      line.remove_prefix(end + 1);
      continue;
    }
    auto [c, len] = decode_utf8(line);
    line.remove_prefix(std::max<std::size_t>(len, 1));
    cells.push_back({fg, bg, c});
  }
  return cells;
}

// The sketch of the sample scene (the reference picture the spheretrace
// tests guard) as the framebuffer it came from: dots and lines on black,
// each colour of the picture a colour number.
Video sample_sketch() {
  Video v;
  const testing::Picture picture =
      testing::read_picture(DOSPC_SOURCE_DIR "/spheretrace/testdata/sample_vga_sketch.png");
  v.width = picture.width;
  v.height = picture.height;
  int colours = 1;  // colour 0 is black
  for (uint32_t c : picture.pixels) {
    int n = 0;
    while (n < colours && v.palette[n] != c) ++n;
    if (n == colours && colours < 16) v.palette[colours++] = c;
    v.framebuffer.push_back(static_cast<uint8_t>(n));
  }
  return v;
}

// At 80 x 25 a cell covers about 10 x 19 pixels, and a one-pixel line
// averaged over it keeps a fifth of its brightness at most (the grey
// 17-42 of a white line that made the sketch nearly invisible). The line
// counts as seen where its cells show at least half the brightness of its
// colour: more than twice such an average, and far from the black around
// it. Cells with no line pixel in or next to them must stay black.
TEST(TerminalPicture, OnePixelOutlineStaysClearlyBrighterThanTheBackground) {
  constexpr int kBlack = 16;
  Video v = sample_sketch();
  ASSERT_EQ(640 * 480, static_cast<int>(v.framebuffer.size()));
  const CellSize size = fit_picture(80, 25);
  CellMap map;  // the pixels each cell shows
  // The brightness of the brightest line pixel within the cells [col0,
  // col1] x [row0, row1]; 0 when there is none.
  auto line_in = [&](int col0, int col1, int row0, int row1) {
    int brightest = 0;
    for (int y = map.rows[row0].first; y < map.rows[row1].last; ++y)
      for (int x = map.cols[col0].first; x < map.cols[col1].last; ++x)
        brightest = std::max(brightest, luma(v.palette[v.framebuffer[y * v.width + x]]));
    return brightest;
  };
  for (auto& renderer : {make_picture_renderer(), make_half_block_renderer()}) {
    std::vector<std::string> lines = renderer->render(v, size);
    ASSERT_NE(nullptr, renderer->cell_map());
    map = *renderer->cell_map();
    ASSERT_EQ(size.rows, static_cast<int>(lines.size()));
    int outline_cells = 0;
    for (int row = 0; row < size.rows; ++row) {
      std::vector<ShownCell> cells = parse_line(lines[row]);
      ASSERT_EQ(size.cols, static_cast<int>(cells.size()));
      for (int col = 0; col < size.cols; ++col) {
        SCOPED_TRACE(::testing::Message() << "cell " << col << "," << row);
        const int shown = cells[col].brightness();
        if (int line = line_in(col, col, row, row)) {
          ++outline_cells;
          EXPECT_GE(shown, line / 2);
        } else if (!line_in(std::max(col - 1, 0), std::min(col + 1, size.cols - 1),
                            std::max(row - 1, 0), std::min(row + 1, size.rows - 1))) {
          EXPECT_LE(shown, kBlack);
        }
      }
    }
    EXPECT_GT(outline_cells, 100);  // the horizon alone crosses 66 cells
  }
}

TEST(TerminalPicture, ScalingKeepsLinesAndHalfTones) {
  // 64 x 48 pixels: a one-pixel line across a black left half, a half-tone
  // (every other pixel lit) in the right half; scaled to 16 x 8 samples.
  Video v;
  v.width = 64;
  v.height = 48;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer.assign(64 * 48, 0);
  for (int x = 0; x < 32; ++x) v.framebuffer[20 * 64 + x] = 15;
  for (int y = 0; y < 48; ++y)
    for (int x = 32; x < 64; ++x) v.framebuffer[y * 64 + x] = (x + y) % 2 ? 15 : 0;
  RgbPicture p = scale_keeping_lines(v, 16, 8, 0);
  ASSERT_EQ(16, p.width);
  ASSERT_EQ(8, p.height);
  auto at = [&](int x, int y) { return static_cast<int>(p.rgb[(y * 16 + x) * 3]); };
  for (int x = 0; x < 8; ++x) {
    SCOPED_TRACE(x);
    EXPECT_GE(at(x, 3), 200);  // the line's row: a sixth of it lit, shown near white
    EXPECT_EQ(0, at(x, 2));
    for (int y = 0; y < 8; ++y) EXPECT_NEAR(at(x + 8, y), 128, 24);  // the half-tone stays grey
  }
  // Scaling up repeats pixels: nothing is blended.
  RgbPicture up = scale_keeping_lines(v, 128, 96, 0);
  EXPECT_EQ(255, up.rgb[(41 * 128 + 10) * 3]);
  EXPECT_EQ(0, up.rgb[(42 * 128 + 10) * 3]);
  v.framebuffer.resize(3);  // not the mode's size: nothing
  EXPECT_TRUE(scale_keeping_lines(v, 16, 8, 0).rgb.empty());
}

// Where a sample is smaller than a pixel (cursoredit's dotted squares in a
// few cells), a picture of symbols shows a fine half-tone as its mix, not
// as blocks of its two colours; a line stays whole.
TEST(TerminalPicture, SymbolsShowAFineHalfToneAsItsMix) {
  Video v;
  v.width = 16;
  v.height = 8;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer.assign(16 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) v.framebuffer[y * 16 + x] = (x + y) % 2 ? 15 : 0;
  for (int x = 8; x < 16; ++x) v.framebuffer[3 * 16 + x] = 15;  // a line across the right half
  CellMap map{even_spans(4, 16), even_spans(1, 8)};  // cells of 4 x 8 pixels
  RgbPicture p = scale_to_cells(v, map, 8, 8, 0);
  ASSERT_EQ(32, p.width);
  for (int y = 1; y < 7; ++y)
    for (int x = 2; x < 14; ++x) EXPECT_NEAR(128, p.rgb[(y * 32 + x) * 3], 24) << x << "," << y;
  EXPECT_EQ(255, p.rgb[(3 * 32 + 20) * 3]);
  EXPECT_EQ(0, p.rgb[(2 * 32 + 20) * 3]);
}

std::string unbase64(std::string_view text) {
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : text) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(digits, c);
    if (c == '=' || !at) continue;
    v = v << 6 | static_cast<uint32_t>(at - digits);
    if ((bits += 6) >= 8) out += static_cast<char>(v >> (bits -= 8) & 0xFF);
  }
  return out;
}

// A small picture with one white line, in a 640 x 480 mode.
Video line_picture() {
  Video v;
  v.width = 640;
  v.height = 480;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer.assign(640 * 480, 0);
  for (int x = 0; x < 640; ++x) v.framebuffer[100 * 640 + x] = 15;
  return v;
}

TEST(TerminalPicture, KittyImageIsAPngInChunksUnderOneId) {
  std::vector<std::string> out = make_kitty_renderer({10, 20})->render(line_picture(), {60, 22});
  ASSERT_EQ(1u, out.size());
  const std::string& s = out[0];
  ASSERT_EQ(0u, s.rfind("\x1b_Ga=T,f=100,i=437,p=1,c=60,r=22,C=1,q=2,m=", 0)) << s.substr(0, 80);
  // Each chunk: ESC _ G keys ; at most 4096 digits ESC \; the last says m=0.
  std::string data;
  std::size_t chunks = 0;
  for (std::size_t at = 0; at < s.size(); ++chunks) {
    std::size_t semi = s.find(';', at), end = s.find("\x1b\\", at);
    ASSERT_NE(std::string::npos, end);
    ASSERT_LE(end - semi - 1, 4096u);
    const bool last = end + 2 == s.size();
    EXPECT_NE(std::string::npos, s.substr(at, semi - at).find(last ? "m=0" : "m=1"));
    data += s.substr(semi + 1, end - semi - 1);
    at = end + 2;
  }
  EXPECT_GE(chunks, 1u);
  std::string png = unbase64(data);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(600u, image.width);  // the cells' pixels
  EXPECT_EQ(440u, image.height);
  png_image_free(&image);
  EXPECT_EQ("\x1b_Ga=d,d=I,i=437,q=2\x1b\\", make_kitty_renderer({})->erase());
}

TEST(TerminalPicture, SixelImageFillsTheCellsPixels) {
  auto sixel = make_sixel_renderer({10, 20});
  if (!sixel) GTEST_SKIP() << "this build draws no sixel images (no libchafa)";
  EXPECT_EQ(nullptr, make_sixel_renderer({}));  // its size in pixels must be known
  std::vector<std::string> out = sixel->render(line_picture(), {60, 22});
  ASSERT_EQ(1u, out.size());
  const std::string& s = out[0];
  ASSERT_EQ(0u, s.rfind("\x1bP", 0));
  EXPECT_TRUE(s.ends_with("\x1b\\"));
  // The raster attributes: aspect 1:1, 600 pixels wide, at most 440 high.
  std::size_t raster = s.find('"');
  ASSERT_NE(std::string::npos, raster);
  unsigned pan = 0, pad = 0, width = 0, height = 0;
  ASSERT_EQ(4, std::sscanf(s.c_str() + raster, "\"%u;%u;%u;%u", &pan, &pad, &width, &height));
  EXPECT_EQ(600u, width);
  EXPECT_LE(height, 440u);
  EXPECT_GE(height, 440u - 5);  // whole bands of six rows
}

TEST(TerminalPicture, ImagesFitTheAreaInPixels) {
  struct Case {
    int cols, rows;
    PixelSize cell;
    ImageFit want;
  };
  const Case cases[] = {
      {80, 24, {9, 19}, {608, 456, {68, 24}}},   // an 80 x 25 xterm, the last row kept free
      {200, 50, {8, 16}, {1066, 799, {133, 50}}},  // wide: as tall as the area
      {80, 100, {8, 16}, {640, 480, {80, 30}}},   // tall: as wide as the area
      {80, 25, {}, {0, 0, {66, 25}}},             // cell size unknown: as for symbols
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << " x " << c.rows);
    ImageFit f = fit_image(c.cols, c.rows, c.cell);
    EXPECT_EQ(c.want.width, f.width);
    EXPECT_EQ(c.want.height, f.height);
    EXPECT_EQ(c.want.cells, f.cells);
  }
}

TEST(TerminalPicture, FitsTheDisplayShape) {
  EXPECT_EQ(fit_picture(80, 25), (CellSize{66, 25}));
  EXPECT_EQ(fit_picture(100, 30), (CellSize{80, 30}));
  EXPECT_EQ(fit_picture(200, 30), (CellSize{80, 30}));
  EXPECT_EQ(fit_picture(40, 100), (CellSize{40, 15}));
}

TEST(TerminalPicture, HalfBlocksShowTheTopAndBottomHalves) {
  Video v;
  v.width = 4;
  v.height = 4;
  v.palette[1] = 0xFF0000;
  v.palette[2] = 0x00FF00;
  // Top half red, bottom half: left column green, right column black.
  v.framebuffer = {1, 1, 1, 1,
                   1, 1, 1, 1,
                   2, 2, 0, 0,
                   2, 2, 0, 0};
  auto lines = make_half_block_renderer()->render(v, {2, 1});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "\x1b[38;2;255;0;0m\x1b[48;2;0;255;0m\xe2\x96\x80"
            "\x1b[48;2;0;0;0m\xe2\x96\x80\x1b[0m");
  v.framebuffer.resize(3);  // not the mode's size: nothing drawn
  EXPECT_TRUE(make_picture_renderer()->render(v, {2, 1}).empty());
}

TEST(TerminalPicture, EveryRendererFillsTheCellsAsked) {
  Video v;
  v.width = 64;
  v.height = 48;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer.assign(64 * 48, 0);
  for (int i = 0; i < 48; ++i) v.framebuffer[i * 64 + i] = 15;  // a diagonal
  for (auto& r : {make_half_block_renderer(), make_picture_renderer()}) {
    auto lines = r->render(v, {16, 6});
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.ends_with("\x1b[0m"));
      EXPECT_EQ(line.find('\n'), std::string::npos);
      EXPECT_EQ(16u, parse_line(line).size());
    }
    EXPECT_NE(lines[0], lines[5]);  // the diagonal moves across the rows
  }
}

// The mouse pointer drawn over the screen neither moves a picture's cells
// nor hides its text: both are worked out on the screen without it.
TEST(TerminalPicture, PointerNeitherMovesCellsNorHidesText) {
  Video screen = line_picture();
  const uint8_t* e = font8x8_glyph('E');
  for (int ch = 0; ch < 4; ++ch)  // "EEEE" in the graphics font
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (e[r] & (0x80 >> c)) screen.framebuffer[(300 + r) * 640 + 100 + ch * 8 + c] = 15;
  Video shown = screen;
  for (int y = 296; y < 312; ++y)  // a pointer over the first letters
    for (int x = 98; x < 114; ++x) shown.framebuffer[y * 640 + x] = 15;
  for (auto& r : {make_picture_renderer(), make_half_block_renderer()}) {
    r->render(screen, {80, 30});
    ASSERT_NE(nullptr, r->cell_map());
    const CellMap plain = *r->cell_map();
    std::vector<std::string> lines = r->render_with_pointer(screen, shown, {80, 30});
    EXPECT_EQ(plain.cols, r->cell_map()->cols);
    EXPECT_EQ(plain.rows, r->cell_map()->rows);
    std::u32string text;
    for (const std::string& line : lines)
      for (const ShownCell& c : parse_line(line)) text += c.symbol;
    EXPECT_NE(std::u32string::npos, text.find(U"EEEE"));
  }
}

}  // namespace
}  // namespace dospc
