// What a trace line costs: written at once, held as a poll's line, and
// through a stdio buffer as the trace once wrote it; one event of the
// busiest kind (the mouse interrupt with its registers).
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

void trace_events(benchmark::State& state, TraceWrite when) {
  std::string path = scratch_file();
  Trace trace;
  trace.open(path);
  uint64_t t = 0;
  for (auto _ : state)
    trace.event(++t, "int33",
                {trace_obj("in", {{"ax", 3}, {"bx", 0}, {"cx", 0}, {"dx", 0}}),
                 trace_obj("out", {{"ax", 3}, {"bx", 1}, {"cx", 320}, {"dx", 100}})},
                when);
  trace.close();
  std::filesystem::remove(path);
}

void BM_TraceEventWrittenAtOnce(benchmark::State& state) { trace_events(state, TraceWrite::now); }
void BM_TraceEventOfAPoll(benchmark::State& state) { trace_events(state, TraceWrite::with_next); }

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
BENCHMARK(BM_TraceEventOfAPoll);
BENCHMARK(BM_TraceEventBuffered);

}  // namespace
}  // namespace dospc

BENCHMARK_MAIN();
