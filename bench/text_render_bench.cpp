// How long drawing the whole text screen takes, as the window does at every
// change and blink phase, and as a text picture of a snapshot does.
#include <benchmark/benchmark.h>

#include "host/text_render.h"

namespace dospc {
namespace {

void render(benchmark::State& state, Adapter adapter) {
  Machine m(false);
  m.video.adapter = adapter;
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c)
      m.text.at(c, r) = Cell{static_cast<uint8_t>('A' + (c + r) % 26), static_cast<uint8_t>(c * 3 + r)};
  Frame frame;
  bool visible = true;
  for (auto _ : state) {
    render_text(m, {visible, visible}, frame);
    visible = !visible;
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}

void BM_TextScreenVga(benchmark::State& state) { render(state, Adapter::vga); }
void BM_TextScreenMonochrome(benchmark::State& state) { render(state, Adapter::herc); }
BENCHMARK(BM_TextScreenVga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScreenMonochrome)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dospc

BENCHMARK_MAIN();
