#include "host/terminal/terminal_picture_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace dospc {
namespace {

constexpr int kMinGridLines = 5;
constexpr int kMinLineSpacing = 3;  // pixels from one grid line to the next, at least
// A grid's lines are this many cells apart at least: a line's cell and one
// between.
constexpr int kMinCellsApart = 2;
// The rest of the screen beside a grid is shown at most this many times
// smaller than it would be laid evenly; a grid that needs more is laid evenly.
constexpr double kMostSqueezed = 4;

// A line is a run of one colour along it, at least a picture's eighth long
// (16 pixels at least), three quarters of it thin: other colours on both
// sides across (where a line crosses another it is not).
int min_line_length(int along) { return std::max(16, along / 8); }

// Follows the runs of one position across the lines, pixel by pixel along.
struct RunCount {
  int colour = -1, length = 0, thin = 0;
  bool line = false;
  void take(int c, bool thin_here, int min_length) {
    if (c != colour) colour = c, length = thin = 0;
    ++length;
    thin += thin_here;
    line = line || (length >= min_length && thin * 4 >= length * 3);
  }
};

// The columns that hold a line down, found row by row.
std::vector<int> lines_down(const Video& v) {
  std::vector<RunCount> runs(static_cast<std::size_t>(v.width));
  const int min_length = min_line_length(v.height);
  for (int y = 0; y < v.height; ++y) {
    const uint8_t* row = v.framebuffer.data() + static_cast<std::size_t>(y) * v.width;
    for (int x = 0; x < v.width; ++x) {
      const int c = row[x] & 0x0F;
      const bool thin =
          (x == 0 || (row[x - 1] & 0x0F) != c) && (x + 1 == v.width || (row[x + 1] & 0x0F) != c);
      runs[static_cast<std::size_t>(x)].take(c, thin, min_length);
    }
  }
  std::vector<int> lines;
  for (int x = 0; x < v.width; ++x)
    if (runs[static_cast<std::size_t>(x)].line) lines.push_back(x);
  return lines;
}

// The rows that hold a line across.
std::vector<int> lines_across(const Video& v) {
  const int min_length = min_line_length(v.width);
  auto at = [&](int x, int y) {
    return v.framebuffer[static_cast<std::size_t>(y) * v.width + x] & 0x0F;
  };
  std::vector<int> lines;
  for (int y = 0; y < v.height; ++y) {
    RunCount run;
    for (int x = 0; x < v.width && !run.line; ++x) {
      const int c = at(x, y);
      run.take(c, (y == 0 || at(x, y - 1) != c) && (y + 1 == v.height || at(x, y + 1) != c),
               min_length);
    }
    if (run.line) lines.push_back(y);
  }
  return lines;
}

// Lines at first, first + spacing, ... (count of them).
struct Grid {
  int first = 0, spacing = 0, count = 0;
  int last() const { return first + (count - 1) * spacing; }
};

// The longest run of lines, one after another with no other line between,
// evenly spaced; nullopt when it has fewer than kMinGridLines.
std::optional<Grid> find_grid(const std::vector<int>& lines) {
  Grid best;
  for (std::size_t s = 0; s + 1 < lines.size();) {
    const int spacing = lines[s + 1] - lines[s];
    std::size_t e = s + 1;
    while (e + 1 < lines.size() && lines[e + 1] - lines[e] == spacing) ++e;
    const int count = static_cast<int>(e - s + 1);
    if (spacing >= kMinLineSpacing && count > best.count) best = {lines[s], spacing, count};
    s = e;
  }
  if (best.count < kMinGridLines) return std::nullopt;
  return best;
}

// A pixel that is to lie in the middle of a cell; with half >= 0 the cell
// shows exactly the pixels from pixel - half to pixel + half, so that all
// lines of a grid lie alike in their cells.
struct Anchor {
  int pixel = 0, cell = 0;
  int half = -1;
};

// The spans of n cells over extent pixels through anchors (cells and pixels
// increasing): each anchor's pixel in the middle of its cell, the pixels
// between two anchors, and before the first and after the last, shared
// evenly by the cells there.
std::vector<PixelSpan> spans_through(const std::vector<Anchor>& anchors, int n, int extent) {
  std::vector<std::pair<double, double>> points{{0, 0}};  // cell edge, pixel edge
  auto add = [&](double cell, double pixel) {
    if (cell > points.back().first) points.push_back({cell, pixel});  // a cell at an end: once
  };
  for (const Anchor& a : anchors) {
    if (a.half < 0) {
      add(a.cell + 0.5, a.pixel + 0.5);
    } else {
      add(a.cell, a.pixel - a.half);
      add(a.cell + 1, a.pixel + a.half + 1);
    }
  }
  add(n, extent);
  std::vector<int> edge(static_cast<std::size_t>(n) + 1);
  std::size_t k = 0;
  for (int t = 0; t <= n; ++t) {
    while (k + 2 < points.size() && points[k + 1].first < t) ++k;
    const auto [c0, p0] = points[k];
    const auto [c1, p1] = points[k + 1];
    edge[static_cast<std::size_t>(t)] =
        static_cast<int>(std::lround(p0 + (t - c0) * (p1 - p0) / (c1 - c0)));
  }
  std::vector<PixelSpan> spans;
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    spans.push_back({edge[i], std::max(edge[i + 1], edge[i] + 1)});
  return spans;
}

// Anchors for the features (increasing pixels in [from, to)) in the cells
// [first_cell, end_cell), which show those pixels: each feature in a cell
// of its own, as near as it can be to where an even share puts it. None
// when there are more features than cells.
std::vector<Anchor> place_features(const std::vector<int>& features, int from, int to,
                                   int first_cell, int end_cell) {
  const int n = end_cell - first_cell;
  if (features.empty() || static_cast<int>(features.size()) > n || to <= from) return {};
  std::vector<Anchor> out;
  for (int f : features) {
    int cell = first_cell + static_cast<int>((f - from + 0.5) * n / (to - from));
    cell = std::clamp(cell, first_cell, end_cell - 1);
    if (!out.empty()) cell = std::max(cell, out.back().cell + 1);
    out.push_back({f, cell});
  }
  for (std::size_t i = out.size(); i-- > 0;)
    out[i].cell = std::min(out[i].cell, i + 1 == out.size() ? end_cell - 1 : out[i + 1].cell - 1);
  return out;
}

// The features in [from, to).
std::vector<int> between(const std::vector<int>& features, int from, int to) {
  std::vector<int> out;
  for (int f : features)
    if (f >= from && f < to) out.push_back(f);
  return out;
}

// Anchors for n cells over extent pixels with the grid's lines apart cells
// apart and the other features beside the grid; nullopt when the grid does
// not fit so.
std::optional<std::vector<Anchor>> lay_grid(const Grid& g, int apart,
                                            const std::vector<int>& features, int n, int extent) {
  const int before = g.first, after = extent - g.last() - 1;  // pixels beside the grid
  const int rest = n - ((g.count - 1) * apart + 1);
  if (rest < (before > 0) + (after > 0)) return std::nullopt;
  int cells_before =
      before + after > 0
          ? static_cast<int>(std::lround(static_cast<double>(rest) * before / (before + after)))
          : 0;
  cells_before = std::clamp(cells_before, before > 0 ? 1 : 0, rest - (after > 0 ? 1 : 0));
  const int cells_after = rest - cells_before;
  const double most = kMostSqueezed * extent / n;  // pixels a cell beside the grid may show
  if (before > most * cells_before || after > most * cells_after) return std::nullopt;
  const int half = std::max(0, (g.spacing - apart) / (2 * apart));  // a line's cell: 2 * half + 1
  if (g.first < half || g.last() + half >= extent) return std::nullopt;
  const int margin = g.spacing / 2;  // features this near the grid are part of it
  std::vector<Anchor> anchors =
      place_features(between(features, 0, g.first - margin), 0, g.first, 0, cells_before);
  for (int k = 0; k < g.count; ++k)
    anchors.push_back({g.first + k * g.spacing, cells_before + k * apart, half});
  const int first_after = anchors.back().cell + 1;
  for (Anchor a : place_features(between(features, g.last() + margin + 1, extent), g.last() + 1,
                                 extent, first_after, n))
    anchors.push_back(a);
  return anchors;
}

// Cells from one line of g to the next, laid evenly into n cells, times zoom.
int cells_apart(const Grid& g, int n, int extent, double zoom) {
  const double even = static_cast<double>(g.spacing) * n / extent;
  return std::max(kMinCellsApart, static_cast<int>(std::lround(even * zoom)));
}

std::vector<PixelSpan> lay_axis(const std::optional<Grid>& g, const std::vector<int>& features,
                                double zoom, int n, int extent) {
  if (!g) return spans_through(place_features(features, 0, extent, 0, n), n, extent);
  auto anchors = lay_grid(*g, cells_apart(*g, n, extent, zoom), features, n, extent);
  if (!anchors && zoom != 1)  // the grid does not fit with square squares: alone, it may
    anchors = lay_grid(*g, cells_apart(*g, n, extent, 1), features, n, extent);
  // A grid that does not fit is laid evenly, its lines where they fall: put
  // in the middle of cells a line apart, they would leave no cell between
  // them that a click could reach.
  if (!anchors) return even_spans(n, extent);
  return spans_through(*anchors, n, extent);
}

// The lines across an axis, and more features, increasing and each once.
std::vector<int> features_of(std::vector<int> lines, const std::vector<int>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

}  // namespace

std::vector<PixelSpan> even_spans(int n, int extent) {
  std::vector<PixelSpan> out(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const int a = static_cast<int>(static_cast<int64_t>(i) * extent / n);
    const int b = static_cast<int>(static_cast<int64_t>(i + 1) * extent / n);
    out[static_cast<std::size_t>(i)] = {a, std::max(b, a + 1)};
  }
  return out;
}

CellMap map_picture_cells(const Video& v, CellSize size, const std::vector<int>& text_rows) {
  if (v.width <= 0 || v.height <= 0 || size.cols <= 0 || size.rows <= 0 ||
      v.framebuffer.size() < static_cast<std::size_t>(v.width) * v.height)
    return {};
  const std::vector<int> down = lines_down(v);
  const std::vector<int> across = lines_across(v);
  const std::optional<Grid> grid_down = find_grid(down), grid_across = find_grid(across);
  // A grid both ways keeps its squares' shape: the way with fewer cells
  // between lines gets its whole number of them, the other as many times more.
  double zoom = 1;
  if (grid_down && grid_across) {
    const double cols = static_cast<double>(grid_down->spacing) * size.cols / v.width;
    const double rows = static_cast<double>(grid_across->spacing) * size.rows / v.height;
    const double fewer = std::min(cols, rows);
    zoom = std::max<double>(kMinCellsApart, std::lround(fewer)) / fewer;
  }
  return {lay_axis(grid_down, down, zoom, size.cols, v.width),
          lay_axis(grid_across, features_of(across, text_rows), zoom, size.rows, v.height)};
}

int cell_at(const std::vector<PixelSpan>& spans, int pixel) {
  auto after = std::upper_bound(spans.begin(), spans.end(), pixel,
                                [](int p, const PixelSpan& s) { return p < s.first; });
  return std::max(0, static_cast<int>(after - spans.begin()) - 1);
}

int pixel_in_cell(const std::vector<PixelSpan>& spans, int cell, double fraction) {
  if (spans.empty()) return 0;
  if (cell < 0) return spans.front().first;
  if (cell >= static_cast<int>(spans.size())) return spans.back().last - 1;
  const PixelSpan s = spans[static_cast<std::size_t>(cell)];
  const int at = s.first + static_cast<int>(std::floor(fraction * (s.last - s.first)));
  return std::clamp(at, s.first, s.last - 1);
}

}  // namespace dospc
