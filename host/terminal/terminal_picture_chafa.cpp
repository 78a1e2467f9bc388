// The picture renderers of a build with libchafa: block, quadrant and
// box-drawing symbols chosen by chafa to follow the picture's shapes, and
// sixel images.
#include <chafa.h>

#include <algorithm>
#include <optional>

#include "host/cp437.h"
#include "host/terminal/terminal_picture.h"
#include "host/terminal/terminal_picture_symbols.h"

namespace dospc {
namespace {

constexpr int kCellSamples = 8;  // chafa's symbols are 8 x 8 samples
constexpr int kSixelBand = 6;    // a sixel is a column of six pixels

// Hands chafa the picture. Chafa 1.12 (Debian 12) shears a picture whose
// rows are not a whole number of 4 bytes long, each row shifted further than
// the one above: rows of 3 bytes a pixel are padded to 4-byte multiples.
void draw_pixels(ChafaCanvas* canvas, const RgbPicture& p) {
  const std::size_t row = static_cast<std::size_t>(p.width) * 3;
  const std::size_t stride = (row + 3) / 4 * 4;
  if (stride == row) {
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, p.rgb.data(), p.width, p.height,
                                 static_cast<gint>(stride));
    return;
  }
  std::vector<uint8_t> padded(stride * static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y)
    std::copy_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(row * y), row,
                padded.begin() + static_cast<std::ptrdiff_t>(stride * y));
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, padded.data(), p.width, p.height,
                               static_cast<gint>(stride));
}

class ChafaRenderer : public PictureRenderer {
 public:
  ChafaRenderer() {
    // The programs are single-threaded and the picture is small: worker
    // threads would cost more to wake than they save.
    chafa_set_n_threads(1);
    symbols_ = chafa_symbol_map_new();
    // Box-drawing lines follow one-pixel lines; blocks, halves and quadrants
    // follow areas. All are in every terminal font that has box drawing.
    chafa_symbol_map_add_by_tags(
        symbols_, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                               CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                               CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
  }
  ~ChafaRenderer() override {
    if (canvas_) chafa_canvas_unref(canvas_);
    chafa_symbol_map_unref(symbols_);
  }
  ChafaRenderer(const ChafaRenderer&) = delete;
  ChafaRenderer& operator=(const ChafaRenderer&) = delete;

  std::vector<std::string> render(const Video& v, CellSize size) override {
    return render_with_pointer(v, v, size);
  }

  std::vector<std::string> render_with_pointer(const Video& screen, const Video& shown,
                                               CellSize size) override {
    std::vector<std::string> lines;
    // Chafa's cells are 8 x 8 samples; handing it the picture at exactly that
    // size keeps the thin lines our own scaling kept. Lines thickened to
    // three samples give chafa a shape it can match with a symbol.
    layout_.update(screen, size);
    SymbolPicture p = prepare_symbols(shown, layout_, kCellSamples, kCellSamples, 1);
    if (p.samples.rgb.empty()) return lines;
    ChafaCanvas* canvas = canvas_for(size);
    draw_pixels(canvas, p.samples);
    for (int y = 0; y < size.rows; ++y) lines.push_back(line(canvas, p, y, size.cols));
    return lines;
  }

  const CellMap* cell_map() const override { return layout_.map(); }

 private:
  // The canvas of this size, made anew when the size changed.
  ChafaCanvas* canvas_for(CellSize size) {
    if (canvas_ && size == canvas_size_) return canvas_;
    if (canvas_) chafa_canvas_unref(canvas_);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, size.cols, size.rows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
    chafa_canvas_config_set_symbol_map(config, symbols_);
    chafa_canvas_config_set_work_factor(config, 0.3f);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    canvas_size_ = size;
    return canvas_;
  }

  static int luma(int rgb) {
    return 299 * (rgb >> 16 & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb & 0xFF);
  }

  // Chafa colours a symbol with the average of the samples it covers, which
  // dims a line that crosses the symbol's shape only in part. The cell's
  // brighter part shows its brightest sample and the darker part its
  // darkest, so that a line keeps the brightness the scaling gave it.
  static void sharpen(const RgbPicture& p, int col, int row, gunichar ch, gint& fg, gint& bg) {
    if (ch == U' ') return;  // one colour only: the average is right
    Extremes e = sample_extremes(p, col * kCellSamples, row * kCellSamples, kCellSamples,
                                 kCellSamples);
    const bool fg_brighter = luma(fg) >= luma(bg);
    fg = static_cast<gint>(fg_brighter ? e.brightest : e.darkest);
    bg = static_cast<gint>(fg_brighter ? e.darkest : e.brightest);
  }

  // A row of cells: the screen's text where it has some, else chafa's symbol.
  static std::string line(ChafaCanvas* canvas, const SymbolPicture& p, int y, int cols) {
    std::string out;
    std::optional<uint32_t> fg, bg;
    for (int x = 0; x < cols; ++x) {
      if (const SymbolPicture::Text& t = p.text_at(x, y); t.ch) {
        append_cell_colours(out, t.fg, t.bg, fg, bg);
        append_utf8(out, t.ch);
        continue;
      }
      gint cell_fg = 0, cell_bg = 0;
      chafa_canvas_get_colors_at(canvas, x, y, &cell_fg, &cell_bg);
      const gunichar ch = chafa_canvas_get_char_at(canvas, x, y);
      // No colour (transparent) is black, as the screen around it.
      cell_fg = std::max(cell_fg, 0);
      cell_bg = std::max(cell_bg, 0);
      sharpen(p.samples, x, y, ch, cell_fg, cell_bg);
      append_cell_colours(out, static_cast<uint32_t>(cell_fg), static_cast<uint32_t>(cell_bg), fg,
                          bg);
      append_utf8(out, ch);
    }
    return out + "\x1b[0m";
  }

  SymbolLayout layout_;
  ChafaSymbolMap* symbols_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  CellSize canvas_size_;
};

// Sixel images: chafa chooses the palette (up to 256 colours) for a picture
// our scaling made at exactly the cells' pixels, since a sixel terminal
// shows an image pixel for pixel.
class SixelRenderer : public PictureRenderer {
 public:
  explicit SixelRenderer(PixelSize cell) : cell_(cell) {
    chafa_set_n_threads(1);
    term_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  }
  ~SixelRenderer() override {
    if (canvas_) chafa_canvas_unref(canvas_);
    chafa_term_info_unref(term_);
  }
  SixelRenderer(const SixelRenderer&) = delete;
  SixelRenderer& operator=(const SixelRenderer&) = delete;

  std::vector<std::string> render(const Video& v, CellSize size) override {
    // Chafa makes the image whole bands of six rows high, scaling a picture
    // of any other height (and blurring its one-pixel lines) to that.
    const int height = size.rows * cell_.height / kSixelBand * kSixelBand;
    RgbPicture p = scale_keeping_lines(v, size.cols * cell_.width, height, 0);
    if (p.rgb.empty()) return {};
    ChafaCanvas* canvas = canvas_for(size);
    draw_pixels(canvas, p);
    GString* printed = chafa_canvas_print(canvas, term_);
    std::string out(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return {out};
  }

 private:
  ChafaCanvas* canvas_for(CellSize size) {
    if (canvas_ && size == canvas_size_) return canvas_;
    if (canvas_) chafa_canvas_unref(canvas_);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, size.cols, size.rows);
    chafa_canvas_config_set_cell_geometry(config, cell_.width, cell_.height);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    canvas_size_ = size;
    return canvas_;
  }

  PixelSize cell_;
  ChafaTermInfo* term_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  CellSize canvas_size_;
};

}  // namespace

std::unique_ptr<PictureRenderer> make_picture_renderer() { return std::make_unique<ChafaRenderer>(); }

std::unique_ptr<PictureRenderer> make_sixel_renderer(PixelSize cell) {
  if (!cell.known()) return nullptr;
  return std::make_unique<SixelRenderer>(cell);
}

}  // namespace dospc
