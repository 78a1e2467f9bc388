#include "foundation/runtime.h"

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/platform.h"

namespace dospc {
namespace {

std::vector<ExitStep> g_exit_steps;

}  // namespace

void exit_steps_reset() { g_exit_steps.clear(); }

void install_exit_step(ExitStep step) { g_exit_steps.push_back(step); }

bool take_exit_step(ExitStep& step) {
  if (g_exit_steps.empty()) return false;
  step = g_exit_steps.back();
  g_exit_steps.pop_back();
  return true;
}

void runtime_error(int code, std::string_view where) {
  program_end_begins(code);
  std::string message = "Runtime error " + std::to_string(code) + " at " + std::string(where) + ".";
  Machine& m = machine();
  m.trace_event("runtime_error", {trace_num("code", code)});
  console_put_text(message + "\r\n");
  // On a graphics screen the console line is not visible; say it on standard
  // error as well so the stop is never silent.
  if (m.video.graphics_on) std::fprintf(stderr, "%s\n", message.c_str());
  program_exit(code);
}

uint32_t heap_available() { return machine().heap.available(); }

void* heap_get(uint32_t size) {
  void* block = machine().heap.allocate(size);
  if (!block) runtime_error(rte::kHeapOverflow, "heap_get");
  return block;
}

void heap_release(void* block, uint32_t size) { machine().heap.release(block, size); }

}  // namespace dospc
