// How fast the graphics platform draws what spheretrace draws: a picture of
// single pixels (about 300,000 on a 640 x 480 screen) and many short lines.
#include <benchmark/benchmark.h>

#include "foundation/gfxdriver_images.h"
#include "foundation/graphics.h"
#include "testsupport/fake_host.h"

namespace dospc {
namespace {

void open_vga() {
  testing::install_fake_platform();
  for (const uint8_t* image : builtin_driver_images()) gfx_register_driver(image);
  int driver = gfx_detect_driver, mode = 0;
  gfx_open(driver, mode, "");
}

// Every pixel of the screen once, row by row, as a full picture sets them.
void BM_PicturePixels(benchmark::State& state) {
  open_vga();
  int max_x = gfx_max_x(), max_y = gfx_max_y();
  for (auto _ : state) {
    for (int y = 0; y <= max_y; ++y)
      for (int x = 0; x <= max_x; ++x) gfx_set_pixel(x, y, (x ^ y) & 7);
  }
  state.SetItemsProcessed(state.iterations() * (max_x + 1) * (max_y + 1));
}
BENCHMARK(BM_PicturePixels)->Unit(benchmark::kMillisecond);

// One outline segment a row, of varying slope, partly off screen.
void BM_Lines(benchmark::State& state) {
  open_vga();
  for (auto _ : state) {
    for (int y = 0; y < 480; ++y) gfx_line(300 - y, y, 340 + (y * 7) % 400, 479 - y);
  }
  state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dospc

BENCHMARK_MAIN();
