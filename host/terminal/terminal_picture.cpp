#include "host/terminal/terminal_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "host/cp437.h"

namespace dospc {
namespace {

using Rgb = std::array<int, 3>;

// Samples of a tile, across and down: the tile is where a colour's rarity is
// judged, and in a picture of symbols it is one terminal cell.
constexpr int kTileSamples = 8;

// The pixel span [first, last) that sample i of n covers across extent
// pixels; at least one pixel, so that scaling up repeats pixels.
struct Span {
  int first, last;
};
std::vector<Span> spans(int n, int extent) {
  std::vector<Span> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int a = static_cast<int>(static_cast<int64_t>(i) * extent / n);
    int b = static_cast<int>(static_cast<int64_t>(i + 1) * extent / n);
    out[static_cast<std::size_t>(i)] = {a, std::max(b, a + 1)};
  }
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
  LineKeepingScaler(const Video& v, int width, int height, int reach)
      : v_(v), xs_(spans(width, v.width)), ys_(spans(height, v.height)), reach_(reach) {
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

  // The average and the brightest colour of the pixels sample (x, y) covers.
  void measure(int x, int y, int width) {
    const Span xs = xs_[x], ys = ys_[y];
    long sum[3] = {0, 0, 0};
    int brightest = -1;
    for (int py = ys.first; py < ys.last; ++py)
      for (const uint8_t* p = line(py) + xs.first; p < line(py) + xs.last; ++p) {
        const int c = *p & 0x0F;
        const uint32_t rgb = v_.palette[c];
        sum[0] += rgb >> 16 & 0xFF;
        sum[1] += rgb >> 8 & 0xFF;
        sum[2] += rgb & 0xFF;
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
  std::vector<Span> xs_, ys_;
  int reach_;
  std::array<int, 16> luma_{};
  std::vector<float> average_;     // three a sample
  std::vector<uint8_t> brightest_;  // a colour number a sample
};

void append_color(std::string& out, int layer, const Rgb& c) {  // layer 38 fg, 48 bg
  out += "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(c[0]) + ';' +
         std::to_string(c[1]) + ';' + std::to_string(c[2]) + 'm';
}

class HalfBlockRenderer : public PictureRenderer {
 public:
  std::vector<std::string> render(const Video& v, CellSize size) override {
    std::vector<std::string> lines;
    RgbPicture p = scale_keeping_lines(v, size.cols, size.rows * 2, 0);
    if (p.rgb.empty()) return lines;
    auto at = [&](int x, int y) {
      const uint8_t* s = p.rgb.data() + (static_cast<std::size_t>(y) * p.width + x) * 3;
      return Rgb{s[0], s[1], s[2]};
    };
    for (int row = 0; row < size.rows; ++row) {
      std::string line;
      std::optional<Rgb> fg, bg;
      for (int col = 0; col < size.cols; ++col) {
        Rgb top = at(col, row * 2), bottom = at(col, row * 2 + 1);
        if (fg != top) append_color(line, 38, top);
        if (bg != bottom) append_color(line, 48, bottom);
        fg = top;
        bg = bottom;
        append_utf8(line, U'\u2580');
      }
      line += "\x1b[0m";
      lines.push_back(std::move(line));
    }
    return lines;
  }
};

// The picture as a PNG file in memory; empty on failure.
std::string encode_png(const RgbPicture& p) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  auto append = [](png_structp s, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(s))->append(reinterpret_cast<char*>(data), n);
  };
  png_set_write_fn(png, &out, append, nullptr);
  // Speed over size: the picture is sent up to 20 times a second.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y)
    png_write_row(png, const_cast<png_bytep>(p.rgb.data() + static_cast<std::size_t>(y) * p.width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string base64(std::string_view data) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k)
      v = v << 8 | (k < n ? static_cast<uint8_t>(data[i + k]) : 0);
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[v >> (18 - 6 * k) & 63] : '=';
  }
  return out;
}

// The kitty graphics protocol: the picture as a PNG under one image id and
// placement, so that each new picture replaces the last; the terminal
// scales it to the cells. Its answers are turned off (q=2): they would
// arrive as typed keys.
class KittyRenderer : public PictureRenderer {
 public:
  explicit KittyRenderer(PixelSize cell) : cell_(cell) {}

  std::vector<std::string> render(const Video& v, CellSize size) override {
    RgbPicture p = cell_.known()
                       ? scale_keeping_lines(v, size.cols * cell_.width, size.rows * cell_.height, 0)
                       : scale_keeping_lines(v, v.width, v.height, 0);
    if (p.rgb.empty()) return {};
    const std::string data = base64(encode_png(p));
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
      const bool more = at + kChunk < data.size();
      out += "\x1b_G";
      if (at == 0)
        out += "a=T,f=100,i=" + std::to_string(kImageId) + ",p=1,c=" + std::to_string(size.cols) +
               ",r=" + std::to_string(size.rows) + ",C=1,q=2,";
      out += std::string("m=") + (more ? "1;" : "0;") + data.substr(at, kChunk) + "\x1b\\";
    }
    return {out};
  }

  std::string erase() const override {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(kImageId) + ",q=2\x1b\\";
  }

 private:
  static constexpr std::size_t kChunk = 4096;  // the protocol's largest chunk of data
  static constexpr int kImageId = 437;
  PixelSize cell_;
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
  return LineKeepingScaler(video, width, height, std::max(reach, 0)).run();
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

std::unique_ptr<PictureRenderer> make_kitty_renderer(PixelSize cell) {
  return std::make_unique<KittyRenderer>(cell);
}

std::unique_ptr<PictureRenderer> make_half_block_renderer() {
  return std::make_unique<HalfBlockRenderer>();
}

}  // namespace dospc
