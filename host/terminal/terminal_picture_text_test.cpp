#include "host/terminal/terminal_picture_text.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/font8x8.h"

namespace dospc {
namespace {

// A 320 x 200 screen in colour 0.
Video blank_screen() {
  Video v;
  v.width = 320;
  v.height = 200;
  v.framebuffer.assign(320 * 200, 0);
  return v;
}

// Writes text as gfx_text_at does: the glyphs' pixels in colour, the rest
// left as it was.
void write(Video& v, int x, int y, const std::string& text, uint8_t colour) {
  for (unsigned char ch : text) {
    const uint8_t* rows = font8x8_glyph(ch);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (rows[r] & (0x80 >> c))
          v.framebuffer[static_cast<std::size_t>(y + r) * v.width + x + c] = colour;
    x += 8;
  }
}

void fill(Video& v, int x0, int y0, int x1, int y1, uint8_t colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) v.framebuffer[static_cast<std::size_t>(y) * v.width + x] = colour;
}

std::string chars_of(const std::vector<GlyphText>& text) {
  std::string s;
  for (const GlyphText& g : text) s += static_cast<char>(g.ch);
  return s;
}

TEST(PictureText, FindsWordsInTheGraphicsFont) {
  Video v = blank_screen();
  write(v, 3, 5, "Neuer Cursor", 10);
  fill(v, 100, 50, 148, 58, 15);  // an inverse item: black text on a white bar
  write(v, 104, 50, "Exit", 0);
  write(v, 200, 100, "K", 12);   // a single letter could be any few pixels
  write(v, 200, 120, "--", 12);  // marks without a letter or digit likewise
  for (int x = 0; x < 320; x += 15) fill(v, x, 150, x + 1, 200, 7);  // a grid is no text
  for (int y = 150; y < 200; y += 15) fill(v, 0, y, 320, y + 1, 7);
  const std::vector<GlyphText> text = find_glyph_text(v);
  EXPECT_EQ("NeuerCursorExit", chars_of(text));
  ASSERT_EQ(15u, text.size());
  EXPECT_EQ((GlyphText{3, 5, 'N', 10, 0}), text[0]);
  EXPECT_EQ((GlyphText{51, 5, 'C', 10, 0}), text[5]);
  EXPECT_EQ((GlyphText{104, 50, 'E', 0, 15}), text[11]);
}

TEST(PictureText, ErasedTextLeavesItsBackground) {
  Video v = blank_screen();
  fill(v, 0, 0, 320, 20, 1);
  write(v, 10, 4, "Reset", 14);
  erase_glyph_text(v, find_glyph_text(v));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(1, v.framebuffer[static_cast<std::size_t>(y) * 320 + x]) << x << "," << y;
}

}  // namespace
}  // namespace dospc
