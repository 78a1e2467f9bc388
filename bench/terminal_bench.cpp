// How long the terminal host takes to turn the machine's screens into
// terminal output, and how much output that is.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "host/terminal/terminal_picture.h"
#include "host/terminal/terminal_screen.h"

namespace dospc {
namespace {

// A 640 x 480 frame whose colour index changes from pixel to pixel and shifts from row to row: i =
// 641 gives (4487 + 1) % 16 = 8. The palette is grey steps, with entry 15 at 0xFFFFFF.
Video busy_picture() {
  Video v;
  v.width = 640;
  v.height = 480;
  v.framebuffer.resize(640 * 480);
  for (int i = 0; i < 640 * 480; ++i) v.framebuffer[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
  for (int c = 0; c < 16; ++c) v.palette[c] = static_cast<uint32_t>(c) * 0x111111;
  return v;
}

// A null renderer means it is not built here. bytes is reset each iteration, so the counter is the
// output size of one picture.
void render(benchmark::State& state, std::unique_ptr<PictureRenderer> renderer, CellSize size) {
  if (!renderer) {
    state.SkipWithError("not in this build");
    return;
  }
  Video v = busy_picture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& line : renderer->render(v, size)) bytes += line.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// A picture fitted to a 100 x 30 terminal.
void render(benchmark::State& state, std::unique_ptr<PictureRenderer> renderer) {
  render(state, std::move(renderer), fit_picture(100, 30));
}

// A 100 x 30 terminal of 9 x 19 pixel cells.
constexpr PixelSize kCell{9, 19};
// The cell grid for a picture of 29 rows of 9 x 19 pixel cells, 100 columns wide.
CellSize image_cells() { return fit_image(100, 29, kCell).cells; }

void BM_HalfBlockPicture(benchmark::State& state) { render(state, make_half_block_renderer()); }
void BM_BuildPicture(benchmark::State& state) { render(state, make_picture_renderer()); }
void BM_SixelPicture(benchmark::State& state) {
  render(state, make_sixel_renderer(kCell), image_cells());
}
void BM_KittyPicture(benchmark::State& state) {
  render(state, make_kitty_renderer(kCell), image_cells());
}
void BM_ScaleKeepingLines(benchmark::State& state) {  // the symbols' samples at 100 x 30
  Video v = busy_picture();
  for (auto _ : state) benchmark::DoNotOptimize(scale_keeping_lines(v, 80 * 8, 30 * 8, 1));
}

// Fills every cell from its position: column 2, row 1 gets 'D' with attribute 7. invalidate forces
// a full repaint each iteration, and the counter is one full screen's output.
void BM_FullTextPaint(benchmark::State& state) {
  Machine m(false);
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c)
      m.text.at(c, r) = Cell{static_cast<uint8_t>('A' + (c + r) % 26), static_cast<uint8_t>(c * 3 + r)};
  TextPainter painter;
  std::string out;
  for (auto _ : state) {
    painter.invalidate();
    out.clear();
    painter.paint(m, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

// The first paint, outside the loop, sets up the painter. Each iteration then toggles the low bit
// of one character and raises text.generation with it; the counter is the output of that last
// repaint.
void BM_OneCellChanged(benchmark::State& state) {
  Machine m(false);
  TextPainter painter;
  std::string out;
  painter.paint(m, out);
  for (auto _ : state) {
    m.text.at(5, 5).ch ^= 1;
    ++m.text.generation;
    out.clear();
    painter.paint(m, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

BENCHMARK(BM_HalfBlockPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixelPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KittyPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleKeepingLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullTextPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCellChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dospc

BENCHMARK_MAIN();
