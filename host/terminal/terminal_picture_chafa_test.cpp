// The sixel images of a build with libchafa, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_picture.h"
#include "testsupport/picture.h"

namespace dospc {
namespace {

// Reads a sixel image (ESC P ... q, raster attributes, colours in RGB
// percent, sixels with repeats, $ and -, up to ESC \) into its pixels; a
// pixel no sixel sets stays black. An empty picture when there are no
// raster attributes.
testing::Picture decode_sixel(std::string_view s) {
  testing::Picture p;
  std::size_t at = s.find('q');
  if (!s.starts_with("\x1bP") || at == std::string_view::npos) return p;
  ++at;
  auto number = [&] {
    int n = 0;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
      n = n * 10 + (s[at++] - '0');
    return n;
  };
  auto numbers = [&] {
    std::vector<int> v{number()};
    while (at < s.size() && s[at] == ';') {
      ++at;
      v.push_back(number());
    }
    return v;
  };
  std::map<int, uint32_t> palette;
  uint32_t colour = 0;
  int x = 0, band = 0;
  auto put = [&](char sixel, int count) {
    for (int i = 0; i < count; ++i, ++x)
      for (int bit = 0; bit < 6; ++bit) {
        const int y = band * 6 + bit;
        if ((sixel - '?') >> bit & 1 && x < p.width && y < p.height)
          p.pixels[static_cast<std::size_t>(y) * p.width + x] = colour;
      }
  };
  auto percent = [](int v) { return static_cast<uint32_t>((v * 255 + 50) / 100); };
  while (at < s.size() && s[at] != '\x1b') {
    const char c = s[at++];
    if (c == '"') {
      std::vector<int> v = numbers();
      if (v.size() < 4) return {};
      p.width = v[2];
      p.height = v[3];
      p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0);
    } else if (c == '#') {
      std::vector<int> v = numbers();
      if (v.size() >= 5 && v[1] == 2)
        palette[v[0]] = percent(v[2]) << 16 | percent(v[3]) << 8 | percent(v[4]);
      colour = palette[v[0]];
    } else if (c == '!') {
      const int count = number();
      if (at < s.size()) put(s[at++], count);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      put(c, 1);
    }
  }
  return p;
}

// A white cross on black in a 640 x 480 mode: a line down the middle and
// one across, each 4 pixels thick so that scaling keeps them whole.
Video cross_picture() {
  Video v;
  v.width = 640;
  v.height = 480;
  v.palette[15] = 0xFFFFFF;
  v.framebuffer.assign(640 * 480, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 318; x < 322; ++x) v.framebuffer[y * 640 + x] = 15;
  for (int y = 238; y < 242; ++y)
    for (int x = 0; x < 640; ++x) v.framebuffer[y * 640 + x] = 15;
  return v;
}

// The image shows the picture as scaled, pixel for pixel, whatever the
// width: a row of 3 bytes a pixel that is no multiple of 4 bytes long once
// made chafa shear the image, each row shifted further than the one above.
TEST(SixelPicture, ShowsThePicturePixelForPixelAtEveryWidth) {
  struct Case {
    PixelSize cell;
    CellSize cells;
  };
  const Case cases[] = {
      {{10, 20}, {60, 22}},  // 600 pixels a row: 1800 bytes
      {{9, 19}, {61, 23}},   // 549 pixels: 1647 bytes
      {{7, 15}, {58, 29}},   // 406 pixels: 1218 bytes
  };
  const Video v = cross_picture();
  for (const Case& c : cases) {
    const int width = c.cells.cols * c.cell.width, height = c.cells.rows * c.cell.height;
    SCOPED_TRACE(::testing::Message() << width << " x " << height << " pixels");
    auto sixel = make_sixel_renderer(c.cell);
    if (!sixel) GTEST_SKIP() << "this build draws no sixel images (no libchafa)";
    std::vector<std::string> out = sixel->render(v, c.cells);
    ASSERT_EQ(1u, out.size());
    const testing::Picture shown = decode_sixel(out[0]);
    ASSERT_EQ(width, shown.width);
    ASSERT_EQ(height / 6 * 6, shown.height);  // whole bands of six rows
    const RgbPicture want = scale_keeping_lines(v, width, shown.height, 0);
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* rgb = &want.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        const uint32_t got = shown.at(x, y);
        for (int channel = 0; channel < 3; ++channel)
          if (std::abs(static_cast<int>(got >> (16 - 8 * channel) & 0xFF) - rgb[channel]) > 24) {
            ++wrong;
            break;
          }
      }
    EXPECT_EQ(0, wrong) << "of " << width * shown.height << " pixels";
  }
}

}  // namespace
}  // namespace dospc
