// Pictures as images in the kitty graphics protocol.
#include <png.h>

#include <algorithm>

#include "host/terminal/terminal_picture.h"

namespace dospc {
namespace {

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

std::unique_ptr<PictureRenderer> make_kitty_renderer(PixelSize cell) {
  return std::make_unique<KittyRenderer>(cell);
}

}  // namespace dospc
