// The picture renderer of a build with libchafa: block, half-block and
// quadrant symbols chosen by chafa to follow the picture's shapes.
#include <chafa.h>

#include <optional>

#include "host/cp437.h"
#include "host/terminal_picture.h"

namespace dospc {
namespace {

// Example: 0x1F2E3D on layer 48 gives ESC [48;2;31;46;61m.
void append_color(std::string& out, int layer, int rgb) {  // layer 38 fg, 48 bg
  if (rgb < 0) rgb = 0;  // no colour (transparent): black, as the screen around it
  out += "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ';' +
         std::to_string(rgb >> 8 & 0xFF) + ';' + std::to_string(rgb & 0xFF) + 'm';
}

class ChafaRenderer : public PictureRenderer {
 public:
  // Builds the one symbol map that every canvas of this renderer uses: spaces, solid, half and
  // quadrant blocks. The renderer owns it until the destructor.
  ChafaRenderer() {
    // The programs are single-threaded and the picture is small: worker
    // threads would cost more to wake than they save.
    chafa_set_n_threads(1);
    symbols_ = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                               CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
  }
  // canvas_ stays null until the first render, so it is only released when it exists.
  ~ChafaRenderer() override {
    if (canvas_) chafa_canvas_unref(canvas_);
    chafa_symbol_map_unref(symbols_);
  }
  // A copy would share and later release the same symbol map and canvas twice.
  ChafaRenderer(const ChafaRenderer&) = delete;
  ChafaRenderer& operator=(const ChafaRenderer&) = delete;

  // Each call converts the framebuffer to RGB, draws it onto the canvas kept for this cell size
  // and reads the result back one cell row at a time. The row stride passed is width * 3 bytes,
  // matching to_rgb's layout.
  std::vector<std::string> render(const Video& v, CellSize size) override {
    std::vector<std::string> lines;
    if (v.width <= 0 || v.height <= 0 || size.cols <= 0 || size.rows <= 0 ||
        v.framebuffer.size() < static_cast<std::size_t>(v.width) * v.height)
      return lines;
    to_rgb(v);
    ChafaCanvas* canvas = canvas_for(size);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb_.data(), v.width, v.height,
                                 v.width * 3);
    for (int y = 0; y < size.rows; ++y) lines.push_back(line(canvas, y, size.cols));
    return lines;
  }

 private:
  // Reuses rgb_ between calls. Each framebuffer byte goes through the palette by its low four bits
  // and becomes three bytes, red first.
  void to_rgb(const Video& v) {
    rgb_.resize(static_cast<std::size_t>(v.width) * v.height * 3);
    for (std::size_t i = 0; i < rgb_.size() / 3; ++i) {
      uint32_t c = v.palette[v.framebuffer[i] & 0x0F];
      rgb_[i * 3] = static_cast<guint8>(c >> 16);
      rgb_[i * 3 + 1] = static_cast<guint8>(c >> 8);
      rgb_[i * 3 + 2] = static_cast<guint8>(c);
    }
  }

  // The canvas of this size, made anew when the size changed.
  ChafaCanvas* canvas_for(CellSize size) {
    // Rendering again at the same size reuses the canvas. A resize releases the old canvas before
    // making the new one.
    if (canvas_ && size == canvas_size_) return canvas_;
    if (canvas_) chafa_canvas_unref(canvas_);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, size.cols, size.rows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_symbol_map(config, symbols_);
    // Chafa's work factor runs from 0 to 1. A low value spends less search on choosing each cell's
    // symbol.
    chafa_canvas_config_set_work_factor(config, 0.3f);
    canvas_ = chafa_canvas_new(config);
    // The config is only needed to create the canvas and is released at once.
    chafa_canvas_config_unref(config);
    canvas_size_ = size;
    return canvas_;
  }

  // Uses the same scheme as the half-block renderer: colour codes only where a cell's colour
  // differs from the one before. Each cell's character is appended as UTF-8, and the line ends
  // with an attribute reset.
  static std::string line(ChafaCanvas* canvas, int y, int cols) {
    std::string out;
    std::optional<int> fg, bg;
    for (int x = 0; x < cols; ++x) {
      gint cell_fg = 0, cell_bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &cell_fg, &cell_bg);
      if (fg != cell_fg) append_color(out, 38, cell_fg);
      if (bg != cell_bg) append_color(out, 48, cell_bg);
      fg = cell_fg;
      bg = cell_bg;
      append_utf8(out, chafa_canvas_get_char_at(canvas, x, y));
    }
    return out + "\x1b[0m";
  }

  // Owned by the renderer and released in its destructor. canvas_size_ is only meaningful while
  // canvas_ is set.
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  CellSize canvas_size_;
  std::vector<guint8> rgb_;
};

}  // namespace

// The chafa build's choice of renderer; each call makes an independent renderer with its own
// canvas.
std::unique_ptr<PictureRenderer> make_picture_renderer() { return std::make_unique<ChafaRenderer>(); }

}  // namespace dospc
