// How fast prndemo and the parts of prngraph run on the emulated platform,
// beside a plain baseline that does the same byte work on one flat array:
// the fan of lines, the mirror, the printer stream, the picture file and the
// inversion. Goal: the whole demonstration within 2x of the baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "prndemo/prndemo.h"
#include "prngraph/prngraph.h"
#include "testsupport/fake_host.h"
#include "testsupport/run_program.h"

namespace {

// The printer's bytes end here, as a device would take them: counted, not kept.
class NullSink : public dospc::PrinterSink {
 public:
  // Adds each chunk's size to bytes and drops the data; it returns true for every call, so the
  // printer never sees a failed write.
  bool write(const uint8_t*, std::size_t size) override {
    bytes += size;
    return true;
  }
  // Total bytes written since the sink was attached.
  uint64_t bytes = 0;
};

// Runs every benchmark in a scratch folder, where BILD.PRT goes.
struct ScratchFolder {
  // Switches the process's working directory to a fresh scratch directory, so relative names such
  // as BILD.PRT and FLAT.PRT are created inside it.
  ScratchFolder() : dir(dospc::testing::make_scratch_dir()) { std::filesystem::current_path(dir); }
  // Moves out to the root first, so the process is not left inside the directory it removes.
  ~ScratchFolder() {
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
  }
  std::string dir;
};

// The fake platform is installed before the sink is attached, so the sink lands on the fresh
// machine.
void install_platform() {
  dospc::testing::install_fake_platform();
  dospc::machine().printer.attach(std::make_unique<NullSink>());
}

// Gets the picture buffer and clears it to 0. Each benchmark that calls this releases the buffer
// with dispose_buffer at its end.
void start_picture() {
  install_platform();
  prngraph::get_buffer();
  prngraph::clear_buffer(0);
}

// --- the plain baseline: one flat picture, no platform -------------------

constexpr int kSide = 1440, kBandBytes = 1440, kBands = 180;
// Mask for row y & 7 inside a byte, with the top row in the most significant bit: row 10 gives 10
// & 7 = 2, so mask 32.
constexpr uint8_t kBit[8] = {128, 64, 32, 16, 8, 4, 2, 1};

// A 1440 x 1440 picture in 180 bands of 8 rows, one byte per column per band, so 259200 bytes.
struct FlatPicture {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kBands * kBandBytes);
  std::vector<uint8_t> stream;

  // Byte of column x in the band of row y: x = 5, y = 10 gives band 1 and index 1440 + 5 = 1445.
  uint8_t& at(int x, int y) { return bytes[(y >> 3) * kBandBytes + x]; }
  void invert(int x, int y) { at(x, y) ^= kBit[y & 7]; }
  bool is_set(int x, int y) { return at(x, y) & kBit[y & 7]; }
  void set(int x, int y) { at(x, y) |= kBit[y & 7]; }

  // Integer line along the longer axis, dx + 1 or dy + 1 steps including both ends, with err
  // deciding when the shorter axis moves. Pixels are inverted, not set, so a pixel reached by two
  // lines ends up clear.
  void line(int x1, int y1, int x2, int y2) {
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int dx = std::abs(x1 - x2), dy = std::abs(y1 - y2), x = x1, y = y1;
    if (dx >= dy) {
      for (int i = 0, err = 2 * dy - dx; i <= dx; ++i, x += sx) {
        invert(x, y);
        if (err > 0) y += sy, err += 2 * dy - 2 * dx;
        else err += 2 * dy;
      }
    } else {
      for (int i = 0, err = 2 * dx - dy; i <= dy; ++i, y += sy) {
        invert(x, y);
        if (err > 0) x += sx, err += 2 * dx - 2 * dy;
        else err += 2 * dx;
      }
    }
  }
  // Clears the picture, then draws 720 lines from (k, 0) to the corner (719, 719). Overlapping
  // pixels cancel, because line inverts them.
  void fan() {
    std::fill(bytes.begin(), bytes.end(), 0);
    for (int k = 0; k <= 719; ++k) line(k, 0, 719, 719);
  }
  // Copies every set pixel of the triangle j <= i into its seven reflections in the 1440 square:
  // (10, 3) also sets (1429, 3), (3, 10), (3, 1429), (1436, 10), (1436, 1429), (10, 1436) and
  // (1429, 1436).
  void mirror() {
    for (int i = 0; i <= 719; ++i)
      for (int j = 0; j <= i; ++j)
        if (is_set(i, j)) {
          set(1439 - i, j), set(j, i), set(j, 1439 - i), set(1439 - j, i);
          set(1439 - j, 1439 - i), set(i, 1439 - j), set(1439 - i, 1439 - j);
        }
  }
  // Builds the printer stream in memory: a 4-byte header, 60 passes, then a 3-byte trailer. Each
  // pass holds a 5-byte lead-in, 3 bytes per column and 2 line-end bytes, so 4 + 60 x 4327 + 3 =
  // 259627 bytes.
  void plot() {
    stream.clear();
    stream.insert(stream.end(), {10, 27, 65, 8});
    for (int p = 0; p < 60; ++p) {
      stream.insert(stream.end(), {27, 42, 39, 160, 5});
      // Pass p covers bands 3p, 3p + 1 and 3p + 2, so 60 passes use all 180 bands.
      const uint8_t* band = &bytes[3 * p * kBandBytes];
      for (int x = 0; x < kSide; ++x)
        stream.insert(stream.end(), {band[x], band[kBandBytes + x], band[2 * kBandBytes + x]});
      stream.insert(stream.end(), {13, 10});
    }
    stream.insert(stream.end(), {27, 50, 12});
  }
  // Writes one band per call, 180 writes, into FLAT.PRT in the working directory; the results go
  // through DoNotOptimize.
  void save() {
    int fd = ::open("FLAT.PRT", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    for (int k = 0; k < kBands; ++k) benchmark::DoNotOptimize(::write(fd, &bytes[k * kBandBytes], kBandBytes));
    ::close(fd);
  }
  // Reads the file back in band-sized chunks, so save must have run first.
  void load() {
    int fd = ::open("FLAT.PRT", O_RDONLY);
    for (int k = 0; k < kBands; ++k) benchmark::DoNotOptimize(::read(fd, &bytes[k * kBandBytes], kBandBytes));
    ::close(fd);
  }
  // Flips every bit of the picture.
  void invert_all() {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
  }
  // Keeps the order of the demonstration: load returns what save wrote, and the inversion is
  // plotted as a second print-out.
  void whole_demo() {
    fan();
    mirror();
    plot();
    save();
    load();
    invert_all();
    plot();
  }
};

// Needs the scratch folder for FLAT.PRT. The stream's capacity is reserved before the loop, so
// growing it is not timed.
void BM_Baseline_WholeDemo(benchmark::State& state) {
  ScratchFolder scratch;
  FlatPicture pic;
  pic.stream.reserve(prngraph::kStreamBytes);
  for (auto _ : state) {
    pic.whole_demo();
    benchmark::DoNotOptimize(pic.stream.data());
  }
}
BENCHMARK(BM_Baseline_WholeDemo)->Unit(benchmark::kMillisecond);

void BM_Baseline_Fan(benchmark::State& state) {
  FlatPicture pic;
  for (auto _ : state) pic.fan();
}
BENCHMARK(BM_Baseline_Fan)->Unit(benchmark::kMillisecond);

// Only the first iteration adds pixels; afterwards the picture is already symmetric and mirror
// sets bits that are set.
void BM_Baseline_Mirror(benchmark::State& state) {
  FlatPicture pic;
  pic.fan();
  for (auto _ : state) pic.mirror();
}
BENCHMARK(BM_Baseline_Mirror)->Unit(benchmark::kMillisecond);

// Plots an all-zero picture; the byte rate counts prngraph::kStreamBytes per pass.
void BM_Baseline_Plot(benchmark::State& state) {
  FlatPicture pic;
  pic.stream.reserve(prngraph::kStreamBytes);
  for (auto _ : state) {
    pic.plot();
    benchmark::DoNotOptimize(pic.stream.data());
  }
  state.SetBytesProcessed(state.iterations() * prngraph::kStreamBytes);
}
BENCHMARK(BM_Baseline_Plot)->Unit(benchmark::kMicrosecond);

// --- the platform: prndemo and prngraph ----------------------------------

void BM_Prndemo_WholeRun(benchmark::State& state) {
  // The platform is installed afresh every iteration, so each run starts on a new machine with a
  // new sink.
  ScratchFolder scratch;
  for (auto _ : state) {
    install_platform();
    int code = dospc::testing::run_as_program(prndemo::prndemo_main);
    prngraph::dispose_buffer();  // the program ends without releasing it
    if (code != 0) state.SkipWithError("prndemo did not end with 0");
  }
}
BENCHMARK(BM_Prndemo_WholeRun)->Unit(benchmark::kMillisecond);

// Cleared each time, because drawing the inverting fan over itself would cancel it.
void BM_Prngraph_Fan(benchmark::State& state) {
  start_picture();
  for (auto _ : state) {
    prngraph::clear_buffer(0);
    prndemo::draw_fan();
  }
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_Fan)->Unit(benchmark::kMillisecond);

void BM_Prngraph_Mirror(benchmark::State& state) {
  start_picture();
  prndemo::draw_fan();
  for (auto _ : state) prndemo::mirror_octant();
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_Mirror)->Unit(benchmark::kMillisecond);

// Plots the cleared buffer, so each pass sends the same stream.
void BM_Prngraph_PlotBuffer(benchmark::State& state) {
  start_picture();
  for (auto _ : state) prngraph::plot_buffer();
  state.SetBytesProcessed(state.iterations() * prngraph::kStreamBytes);
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_PlotBuffer)->Unit(benchmark::kMicrosecond);

// Each iteration overwrites BILD.PRT in the scratch folder.
void BM_Prngraph_Save(benchmark::State& state) {
  ScratchFolder scratch;
  start_picture();
  for (auto _ : state) prngraph::save_buffer("BILD.PRT");
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_Save)->Unit(benchmark::kMicrosecond);

// The file is saved once before the loop, so each load reads an existing picture.
void BM_Prngraph_Load(benchmark::State& state) {
  ScratchFolder scratch;
  start_picture();
  prngraph::save_buffer("BILD.PRT");
  for (auto _ : state) prngraph::load_buffer("BILD.PRT");
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_Load)->Unit(benchmark::kMicrosecond);

// Each iteration flips the buffer, so it alternates between all bits clear and all bits set.
void BM_Prngraph_Invert(benchmark::State& state) {
  start_picture();
  for (auto _ : state) prngraph::invert_buffer();
  prngraph::dispose_buffer();
}
BENCHMARK(BM_Prngraph_Invert)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
