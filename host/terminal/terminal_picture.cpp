#include "host/terminal/terminal_picture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "host/cp437.h"
#include "host/terminal/terminal_picture_grid.h"
#include "host/terminal/terminal_picture_symbols.h"

namespace dospc {
namespace {

using Rgb = std::array<int, 3>;

// Samples of a tile, across and down: the tile is where a colour's rarity is
// judged, and in a picture of symbols it is one terminal cell.
constexpr int kTileSamples = 8;

// The spans of the samples: each cell's pixels shared evenly among n.
std::vector<PixelSpan> sample_spans(const std::vector<PixelSpan>& cells, int n) {
  std::vector<PixelSpan> out;
  for (PixelSpan c : cells)
    for (PixelSpan s : even_spans(n, c.last - c.first))
      out.push_back({c.first + s.first, c.first + s.last});
  return out;
}

Rgb unpack(uint32_t c) {
  return {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF),
          static_cast<int>(c & 0xFF)};
}

// Works through one framebuffer in three steps: each sample's average and
// brightest colour, each tile's shares of the colours, then the samples'
// colours.
class LineKeepingScaler {
 public:
  // xs and ys: the pixels each sample covers, across and down; mix: a
  // fine half-tone's dots are shown as their mix (below).
  LineKeepingScaler(const Video& v, std::vector<PixelSpan> xs, std::vector<PixelSpan> ys, int reach,
                    bool mix)
      : v_(v), xs_(std::move(xs)), ys_(std::move(ys)), reach_(reach), mix_(mix) {
    for (int c = 0; c < 16; ++c) {
      Rgb rgb = unpack(v.palette[c]);
      luma_[c] = 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
    }
  }

  RgbPicture run() {
    RgbPicture out{static_cast<int>(xs_.size()), static_cast<int>(ys_.size()), {}};
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    average_.resize(out.rgb.size());
    brightest_.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) measure(x, y, out.width);
    for (int ty = 0; ty < out.height; ty += kTileSamples)
      for (int tx = 0; tx < out.width; tx += kTileSamples) do_tile(tx, ty, out);
    return out;
  }

 private:
  const uint8_t* line(int y) const {
    return v_.framebuffer.data() + static_cast<std::size_t>(y) * v_.width;
  }

  int colour(int x, int y) const { return line(y)[x] & 0x0F; }

  // A pixel's colour, or in a fine half-tone (its neighbours all of one
  // other colour) the mix of the two: in a picture of symbols, where a
  // sample may be smaller than a pixel, the dots would otherwise come out
  // as blocks of either colour.
  Rgb shown(int x, int y) const {
    const int c = colour(x, y);
    const Rgb own = unpack(v_.palette[c]);
    if (!mix_ || x == 0 || y == 0 || x + 1 == v_.width || y + 1 == v_.height) return own;
    const int other = colour(x - 1, y);
    if (other == c || colour(x + 1, y) != other || colour(x, y - 1) != other ||
        colour(x, y + 1) != other)
      return own;
    const Rgb mixed = unpack(v_.palette[other]);
    return {(own[0] + mixed[0]) / 2, (own[1] + mixed[1]) / 2, (own[2] + mixed[2]) / 2};
  }

  // The average and the brightest colour of the pixels sample (x, y) covers.
  void measure(int x, int y, int width) {
    const PixelSpan xs = xs_[x], ys = ys_[y];
    long sum[3] = {0, 0, 0};
    int brightest = -1;
    for (int py = ys.first; py < ys.last; ++py)
      for (int px = xs.first; px < xs.last; ++px) {
        const int c = line(py)[px] & 0x0F;
        const Rgb rgb = shown(px, py);
        for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
        if (brightest < 0 || luma_[c] > luma_[brightest]) brightest = c;
      }
    const long n = static_cast<long>(xs.last - xs.first) * (ys.last - ys.first);
    const std::size_t i = static_cast<std::size_t>(y) * width + x;
    for (int k = 0; k < 3; ++k) average_[i * 3 + k] = static_cast<float>(sum[k]) / n;
    brightest_[i] = static_cast<uint8_t>(brightest);
  }

  // Share of the tile's pixels in each colour, from 0 to 1.
  std::array<double, 16> shares(int x0, int x1, int y0, int y1) const {
    std::array<long, 16> count{};
    for (int y = y0; y < y1; ++y)
      for (const uint8_t* p = line(y) + x0; p < line(y) + x1; ++p) ++count[*p & 0x0F];
    std::array<double, 16> share{};
    const double area = static_cast<double>(x1 - x0) * (y1 - y0);
    for (int c = 0; c < 16; ++c) share[c] = static_cast<double>(count[c]) / area;
    return share;
  }

  // The brightest colour of the samples of the tile [tx, tx1) x [ty, ty1)
  // within reach of (x, y). A line thickened so stays in its own cell.
  int brightest_near(int x, int y, int width, int tx, int ty, int tx1, int ty1) const {
    int best = -1;
    for (int yy = std::max(y - reach_, ty); yy < std::min(y + reach_ + 1, ty1); ++yy)
      for (int xx = std::max(x - reach_, tx); xx < std::min(x + reach_ + 1, tx1); ++xx) {
        const int c = brightest_[static_cast<std::size_t>(yy) * width + xx];
        if (best < 0 || luma_[c] > luma_[best]) best = c;
      }
    return best;
  }

  // Each sample is its average raised towards the brightest colour near it
  // by the cube of the share of the tile that colour leaves free.
  void do_tile(int tx, int ty, RgbPicture& out) const {
    const int tx1 = std::min(tx + kTileSamples, out.width);
    const int ty1 = std::min(ty + kTileSamples, out.height);
    auto share = shares(xs_[tx].first, xs_[tx1 - 1].last, ys_[ty].first, ys_[ty1 - 1].last);
    for (int y = ty; y < ty1; ++y)
      for (int x = tx; x < tx1; ++x) {
        const int top_colour = brightest_near(x, y, out.width, tx, ty, tx1, ty1);
        const double free = 1.0 - share[top_colour];
        const double weight = free * free * free;
        const Rgb top = unpack(v_.palette[top_colour]);
        const std::size_t i = (static_cast<std::size_t>(y) * out.width + x) * 3;
        for (int k = 0; k < 3; ++k) {
          const double avg = average_[i + k];
          out.rgb[i + k] = static_cast<uint8_t>(avg + (top[k] - avg) * weight + 0.5);
        }
      }
  }

  const Video& v_;
  std::vector<PixelSpan> xs_, ys_;
  int reach_;
  bool mix_;
  std::array<int, 16> luma_{};
  std::vector<float> average_;     // three a sample
  std::vector<uint8_t> brightest_;  // a colour number a sample
};

// Upper half blocks, each half a sample; the screen's text as characters.
class HalfBlockRenderer : public PictureRenderer {
 public:
  std::vector<std::string> render(const Video& v, CellSize size) override {
    return render_with_pointer(v, v, size);
  }

  std::vector<std::string> render_with_pointer(const Video& screen, const Video& shown,
                                               CellSize size) override {
    std::vector<std::string> lines;
    layout_.update(screen, size);
    SymbolPicture p = prepare_symbols(shown, layout_, 1, 2, 0);
    if (p.samples.rgb.empty()) return lines;
    auto at = [&](int x, int y) {
      const std::size_t i = static_cast<std::size_t>(y) * p.samples.width + x;
      const uint8_t* s = p.samples.rgb.data() + i * 3;
      return static_cast<uint32_t>(s[0]) << 16 | static_cast<uint32_t>(s[1]) << 8 | s[2];
    };
    for (int row = 0; row < size.rows; ++row) {
      std::string line;
      std::optional<uint32_t> fg, bg;
      for (int col = 0; col < size.cols; ++col) {
        const SymbolPicture::Text& t = p.text_at(col, row);
        if (t.ch) {
          append_cell_colours(line, t.fg, t.bg, fg, bg);
          append_utf8(line, t.ch);
          continue;
        }
        append_cell_colours(line, at(col, row * 2), at(col, row * 2 + 1), fg, bg);
        append_utf8(line, U'\u2580');
      }
      line += "\x1b[0m";
      lines.push_back(std::move(line));
    }
    return lines;
  }
  const CellMap* cell_map() const override { return layout_.map(); }

 private:
  SymbolLayout layout_;
};

}  // namespace

CellSize fit_picture(int cols, int rows) {
  // In half-cell units a cell is square; the picture is 4 wide to 3 high.
  int width = std::min(cols, rows * 2 * 4 / 3);
  int height = std::min(rows, (width * 3 / 4 + 1) / 2);
  return {std::max(width, 0), std::max(height, 0)};
}

ImageFit fit_image(int cols, int rows, PixelSize cell) {
  if (!cell.known()) return {0, 0, fit_picture(cols, rows)};
  const int area_w = cols * cell.width, area_h = rows * cell.height;
  ImageFit f;
  f.width = std::min(area_w, area_h * 4 / 3);
  f.height = f.width * 3 / 4;
  // The cells nearest to the picture's size, inside the area.
  f.cells.cols = std::clamp((f.width + cell.width / 2) / cell.width, 1, cols);
  f.cells.rows = std::clamp((f.height + cell.height / 2) / cell.height, 1, rows);
  return f;
}

RgbPicture scale_keeping_lines(const Video& video, int width, int height, int reach) {
  if (video.width <= 0 || video.height <= 0 || width <= 0 || height <= 0 ||
      video.framebuffer.size() < static_cast<std::size_t>(video.width) * video.height)
    return {};
  return LineKeepingScaler(video, even_spans(width, video.width), even_spans(height, video.height),
                           std::max(reach, 0), false)
      .run();
}

RgbPicture scale_to_cells(const Video& video, const CellMap& map, int across, int down, int reach) {
  if (video.width <= 0 || video.height <= 0 || map.cols.empty() || map.rows.empty() ||
      across <= 0 || down <= 0 ||
      video.framebuffer.size() < static_cast<std::size_t>(video.width) * video.height)
    return {};
  return LineKeepingScaler(video, sample_spans(map.cols, across), sample_spans(map.rows, down),
                           std::max(reach, 0), true)
      .run();
}

Extremes sample_extremes(const RgbPicture& p, int x, int y, int w, int h) {
  Extremes e;
  int low = INT32_MAX, high = -1;
  for (int yy = y; yy < std::min(y + h, p.height); ++yy)
    for (int xx = x; xx < std::min(x + w, p.width); ++xx) {
      const uint8_t* s = p.rgb.data() + (static_cast<std::size_t>(yy) * p.width + xx) * 3;
      const int luma = 299 * s[0] + 587 * s[1] + 114 * s[2];
      const uint32_t rgb = static_cast<uint32_t>(s[0]) << 16 | static_cast<uint32_t>(s[1]) << 8 | s[2];
      if (luma > high) high = luma, e.brightest = rgb;
      if (luma < low) low = luma, e.darkest = rgb;
    }
  return e;
}

std::unique_ptr<PictureRenderer> make_half_block_renderer() {
  return std::make_unique<HalfBlockRenderer>();
}

}  // namespace dospc
