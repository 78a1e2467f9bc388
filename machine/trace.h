// The event trace: one JSON object a line, in the order things happen, each
// with the machine time "t" in milliseconds and the event name "ev". A trace
// that was never opened ignores every event, so callers need not test for it.
#pragma once

#include <cstdint>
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

// When an event line must reach the file. A person who looks at the trace
// after a crash or a kill wants every event up to that moment; the polls of
// a program that waits for the mouse come by the thousand a second and would
// cost a system call each.
enum class TraceWrite {
  now,        // written at once (with any lines held before it)
  with_next,  // a poll's line: held, and written with the next event that is
              // written at once, when 64 KB are held, 100 ms after the first
              // line held, or at the close
};

// The trace file. Lines are written with plain writes, no stdio buffer, so
// that a crash loses at most the held poll lines of the last 100 ms. A
// failed write is kept, not told: the platform tells it at the end.
class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Opens (truncates) the trace file. Returns false if it cannot be created;
  // errno then says why.
  bool open(const std::string& path);
  bool enabled() const { return fd_ >= 0; }
  // Writes one event line at machine time t_ms. After a failed write the
  // trace takes no more events.
  void event(uint64_t t_ms, std::string_view ev, std::initializer_list<TraceField> fields = {},
             TraceWrite when = TraceWrite::now);
  // Writes the held lines once they are due (100 ms after the first), also
  // when no further event comes: called while the program waits.
  void write_due();
  // Writes the held lines and closes the file; a failure to close counts as
  // a failed write.
  void close();
  // The system's reason for the first failed write ("No space left on
  // device"), empty while every event was written.
  const std::string& failure() const { return failure_; }
  // The path given to open.
  const std::string& path() const { return path_; }

 private:
  void write_held();
  void fail(int error);

  int fd_ = -1;
  std::string path_;
  std::string failure_;
  std::string held_;                 // lines not yet written
  uint64_t held_since_real_ms_ = 0;  // when the first held line came
};

}  // namespace dospc
