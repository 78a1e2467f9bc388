// Text that a program wrote on the graphics screen in the machine's 8 x 8
// font (gfx_text_at, machine/font8x8.h), found again in the framebuffer so
// that a picture of symbols can show it as terminal characters: scaled into
// cells, letters of 8 x 8 pixels are smudges at 120 x 40 cells and lost
// below that.
//
// Found are words of two or more letters, digits and punctuation marks, at
// least one of them a letter or digit, each character's 8 x 8 pixels exactly
// its glyph in one colour over one other colour. A single mark, a box-drawing
// character or a block could be any few pixels of a picture, and is left to
// the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/video.h"

namespace dospc {

struct GlyphText {
  int x = 0, y = 0;    // the character's top left pixel
  uint8_t ch = 0;      // code page 437
  uint8_t colour = 0;  // colour numbers: the glyph's and the pixels around it
  uint8_t background = 0;
  bool operator==(const GlyphText&) const = default;
};

// The characters found in video's framebuffer, word by word, each word
// from left to right, the words from top to bottom and left to right. Empty when the framebuffer
// does not match the mode.
std::vector<GlyphText> find_glyph_text(const Video& video);

// Paints the glyph pixels of each character in its background colour, so
// that a picture of what is left shows no smudge of them.
void erase_glyph_text(Video& video, const std::vector<GlyphText>& text);

}  // namespace dospc
