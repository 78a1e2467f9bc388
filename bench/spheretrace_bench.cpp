// Time of one spheretrace picture of the sample scene at 640 x 480 (VGA),
// drawing and sketch, on the emulated machine with a fake host (no
// snapshots, no terminal). Run: build-*/bin/spheretrace_bench
#include <benchmark/benchmark.h>

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "spheretrace/drawing.h"
#include "spheretrace/real_lanes.h"
#include "spheretrace/scene.h"
#include "spheretrace/sketch.h"
#include "spheretrace/test_scene.h"

namespace {

// Graphics on in VGA 640 x 480 and the sample scene prepared.
int start_sample_scene() {
  spheretrace::testing::start_vga_graphics();
  spheretrace::testing::set_scene(spheretrace::testing::sample_scene());
  spheretrace::prepare_scene();
  return 2;
}

// Draws one picture per iteration on a freshly cleared screen. A key typed
// before each picture ends its final wait at once; it is read afterwards.
void run_pictures(benchmark::State& state, void (*draw)()) {
  const int mode = start_sample_scene();
  for (auto _ : state) {
    dospc::gfx_set_mode(mode);
    dospc::testing::type_keys("x");
    draw();
    dospc::con_read_key();
  }
  state.SetLabel("640x480");
}

void BM_DrawPicture(benchmark::State& state) { run_pictures(state, spheretrace::draw_picture); }
void BM_DrawSketch(benchmark::State& state) { run_pictures(state, spheretrace::draw_sketch); }

// The drawing as on a processor without AVX2: every pixel one by one.
void BM_DrawPictureOneByOne(benchmark::State& state) {
  spheretrace::set_lanes_in_use(false);
  run_pictures(state, spheretrace::draw_picture);
  spheretrace::set_lanes_in_use(true);
}

// Repetitions come from the command line (./dospc bench asks for 5).
BENCHMARK(BM_DrawPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPictureOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawSketch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
