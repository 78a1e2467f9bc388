#include "host/terminal/terminal_picture_symbols.h"

#include "host/cp437.h"
#include "host/terminal/terminal_picture_grid.h"

namespace dospc {
namespace {

// The middle of a glyph of the 8 x 8 font, across and down (capitals fill
// its rows and columns 0-6).
constexpr int kTextMiddle = 3;

// What a layout depends on: the framebuffer's colours (FNV-1a), the mode's
// size and the picture's.
uint64_t layout_key(const Video& screen, CellSize size) {
  uint64_t h = 14695981039346656037ULL;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
  for (uint8_t p : screen.framebuffer) mix(p & 0x0F);
  for (int v : {screen.width, screen.height, size.cols, size.rows}) mix(static_cast<uint64_t>(v));
  return h;
}

// Places each line of text, a character a cell, from the cell that shows
// its first character on.
void place_text(const std::vector<GlyphText>& text, const Video& v, const CellMap& map,
                std::vector<SymbolPicture::Text>& cells) {
  const CellSize size = map.size();
  int col = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const GlyphText& g = text[i];
    // The next character, or the next word after one blank.
    const int dx = i > 0 && text[i - 1].y == g.y ? g.x - text[i - 1].x : 0;
    const int step = dx > 0 && dx % 8 == 0 ? dx / 8 : 0;
    col = step == 1 || step == 2 ? col + step : cell_at(map.cols, g.x + kTextMiddle);
    const int row = cell_at(map.rows, g.y + kTextMiddle);
    if (col >= size.cols) continue;
    cells[static_cast<std::size_t>(row) * size.cols + col] = {
        cp437_to_unicode(g.ch), v.palette[g.colour & 0x0F], v.palette[g.background & 0x0F]};
  }
}

void append_color(std::string& out, int layer, uint32_t rgb) {  // layer 38 fg, 48 bg
  out += "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ';' +
         std::to_string(rgb >> 8 & 0xFF) + ';' + std::to_string(rgb & 0xFF) + 'm';
}

}  // namespace

void SymbolLayout::update(const Video& screen, CellSize size) {
  const uint64_t key = layout_key(screen, size);
  if (key_ == key) return;
  key_ = key;
  text_ = find_glyph_text(screen);
  Video without_text;
  if (!text_.empty()) {
    without_text = screen;
    erase_glyph_text(without_text, text_);
  }
  std::vector<int> text_rows;
  for (const GlyphText& g : text_) text_rows.push_back(g.y + kTextMiddle);
  CellMap map = map_picture_cells(text_.empty() ? screen : without_text, size, text_rows);
  if (map.cols.empty())
    map_.reset();
  else
    map_ = std::make_shared<const CellMap>(std::move(map));
}

const SymbolPicture::Text& SymbolPicture::text_at(int col, int row) const {
  return text[static_cast<std::size_t>(row) * map->cols.size() + static_cast<std::size_t>(col)];
}

SymbolPicture prepare_symbols(const Video& shown, const SymbolLayout& layout, int across, int down,
                              int reach) {
  SymbolPicture p;
  if (!layout.map()) return p;
  const CellMap& map = *layout.map();
  if (layout.text().empty()) {
    p.samples = scale_to_cells(shown, map, across, down, reach);
  } else {
    Video without_text = shown;
    erase_glyph_text(without_text, layout.text());
    p.samples = scale_to_cells(without_text, map, across, down, reach);
  }
  if (p.samples.rgb.empty()) return p;
  p.map = layout.shared_map();
  p.text.resize(map.cols.size() * map.rows.size());
  place_text(layout.text(), shown, map, p.text);
  return p;
}

void append_cell_colours(std::string& out, uint32_t cell_fg, uint32_t cell_bg,
                         std::optional<uint32_t>& fg, std::optional<uint32_t>& bg) {
  if (fg != cell_fg) append_color(out, 38, cell_fg);
  if (bg != cell_bg) append_color(out, 48, cell_bg);
  fg = cell_fg;
  bg = cell_bg;
}

}  // namespace dospc
