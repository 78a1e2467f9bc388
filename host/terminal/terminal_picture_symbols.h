// A picture of symbols before it becomes characters: where its cells show
// the screen (terminal_picture_grid.h), the screen's text as characters
// (terminal_picture_text.h), and the rest of the screen scaled to samples of
// the cells, which a renderer turns into symbols.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/terminal_picture.h"
#include "host/terminal/terminal_picture_text.h"

namespace dospc {

// The cells and the text of a picture of symbols, worked out on the screen
// as the program drew it (without the mouse pointer), and again only when
// the screen or the picture's size changed: it looks at every pixel more
// than once.
class SymbolLayout {
 public:
  // Lays out screen into size cells, unless that was the last one laid out.
  void update(const Video& screen, CellSize size);
  // The map of the last layout; nullptr before one, or when the framebuffer
  // did not match the mode's size.
  const CellMap* map() const { return map_.get(); }
  const std::shared_ptr<const CellMap>& shared_map() const { return map_; }
  const std::vector<GlyphText>& text() const { return text_; }

 private:
  std::optional<uint64_t> key_;  // of the screen and size laid out
  std::shared_ptr<const CellMap> map_;
  std::vector<GlyphText> text_;
};

struct SymbolPicture {
  struct Text {
    char32_t ch = 0;          // 0: the cell shows the picture
    uint32_t fg = 0, bg = 0;  // 0xRRGGBB
  };
  std::shared_ptr<const CellMap> map;
  RgbPicture samples;      // across x down a cell
  std::vector<Text> text;  // a cell, row by row
  const Text& text_at(int col, int row) const;
};

// The picture of shown (the screen laid out, perhaps with the pointer over
// it) in across x down samples a cell of layout, its text taken out of the
// samples and placed as characters; samples empty when there is no layout.
SymbolPicture prepare_symbols(const Video& shown, const SymbolLayout& layout, int across, int down,
                              int reach);

// Appends a cell's colours (24-bit SGR) where they differ from fg and bg,
// which it then updates.
void append_cell_colours(std::string& out, uint32_t cell_fg, uint32_t cell_bg,
                         std::optional<uint32_t>& fg, std::optional<uint32_t>& bg);

}  // namespace dospc
