#include "tools/icon/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dospc::icon {
namespace {

double to_linear(uint8_t value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

uint8_t to_srgb(double linear) {
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// How much of source pixel i (covering [i, i + 1)) lies in [lo, hi).
double coverage(int i, double lo, double hi) {
  return std::max(0.0, std::min(i + 1.0, hi) - std::max<double>(i, lo));
}

// For one icon pixel along one axis: the picture pixels from first on that
// it covers, and the share each one has in it (the shares add up to 1).
struct Span {
  int first = 0;
  std::vector<double> shares;
};

std::vector<Span> spans(int start, int side, int size) {
  std::vector<Span> result(size);
  const double step = static_cast<double>(side) / size;
  for (int o = 0; o < size; ++o) {
    // hi stays inside the square even where rounding would pass its edge.
    const double lo = start + o * step, hi = std::min(lo + step, static_cast<double>(start + side));
    Span& span = result[o];
    span.first = static_cast<int>(std::floor(lo));
    for (int i = span.first; i < hi; ++i) span.shares.push_back(coverage(i, lo, hi) / (hi - lo));
  }
  return result;
}

}  // namespace

Rgb cut_square(const Rgb& picture, int x, int y, int side, int size) {
  std::array<double, 256> linear;
  for (int v = 0; v < 256; ++v) linear[v] = to_linear(static_cast<uint8_t>(v));
  const std::vector<Span> across = spans(x, side, size), down = spans(y, side, size);
  Rgb icon{size, size, std::vector<uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  for (int oy = 0; oy < size; ++oy) {
    for (int ox = 0; ox < size; ++ox) {
      double sum[3] = {0, 0, 0};
      for (std::size_t j = 0; j < down[oy].shares.size(); ++j) {
        const int py = down[oy].first + static_cast<int>(j);
        for (std::size_t i = 0; i < across[ox].shares.size(); ++i) {
          const int px = across[ox].first + static_cast<int>(i);
          const double share = down[oy].shares[j] * across[ox].shares[i];
          const uint8_t* p = &picture.pixels[(static_cast<std::size_t>(py) * picture.width + px) * 3];
          for (int c = 0; c < 3; ++c) sum[c] += share * linear[p[c]];
        }
      }
      uint8_t* out = &icon.pixels[(static_cast<std::size_t>(oy) * size + ox) * 3];
      for (int c = 0; c < 3; ++c) out[c] = to_srgb(sum[c]);
    }
  }
  return icon;
}

}  // namespace dospc::icon
