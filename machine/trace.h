// The event trace: one JSON object a line, in the order things happen, each
// with the machine time "t" in milliseconds and the event name "ev". A trace
// that was never opened ignores every event, so callers need not test for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dospc {

// One field of an event: a name and its already formatted JSON value.
struct TraceField {
  std::string_view name;
  std::string json;
};

TraceField trace_num(std::string_view name, long long value);
TraceField trace_str(std::string_view name, std::string_view value);
// A nested object of number fields, such as the registers of an interrupt.
TraceField trace_obj(std::string_view name,
                     std::initializer_list<std::pair<std::string_view, long long>> fields);

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Opens (truncates) the trace file. Returns false if it cannot be created.
  bool open(const std::string& path);
  bool enabled() const { return file_ != nullptr; }
  // Writes one event line at machine time t_ms.
  void event(uint64_t t_ms, std::string_view ev, std::initializer_list<TraceField> fields = {});
  void flush();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace dospc
