// What writing each trace line at once costs against the buffered writing it
// replaced: one event of the busiest kind (an interrupt with its registers).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "machine/trace.h"

namespace dospc {
namespace {

std::string scratch_file() {
  std::string path = (std::filesystem::temp_directory_path() / "dospc-trace-bench-XXXXXX").string();
  int fd = ::mkstemp(path.data());
  if (fd >= 0) ::close(fd);
  return path;
}

void BM_TraceEventWrittenAtOnce(benchmark::State& state) {
  std::string path = scratch_file();
  Trace trace;
  trace.open(path);
  uint64_t t = 0;
  for (auto _ : state)
    trace.event(++t, "int33", {trace_obj("in", {{"ax", 3}, {"bx", 0}, {"cx", 0}, {"dx", 0}}),
                               trace_obj("out", {{"ax", 3}, {"bx", 1}, {"cx", 320}, {"dx", 100}})});
  trace.close();
  std::filesystem::remove(path);
}

// The same lines through a buffered stdio stream, flushed only at the end.
void BM_TraceEventBuffered(benchmark::State& state) {
  std::string path = scratch_file();
  std::FILE* file = std::fopen(path.c_str(), "w");
  uint64_t t = 0;
  for (auto _ : state) {
    std::string line = "{\"t\":" + std::to_string(++t) + ",\"ev\":\"int33\"";
    line += ",\"in\":" + trace_obj("in", {{"ax", 3}, {"bx", 0}, {"cx", 0}, {"dx", 0}}).json;
    line += ",\"out\":" + trace_obj("out", {{"ax", 3}, {"bx", 1}, {"cx", 320}, {"dx", 100}}).json;
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), file);
  }
  std::fclose(file);
  std::filesystem::remove(path);
}

BENCHMARK(BM_TraceEventWrittenAtOnce);
BENCHMARK(BM_TraceEventBuffered);

}  // namespace
}  // namespace dospc

BENCHMARK_MAIN();
