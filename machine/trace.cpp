/*
 * Writes trace events to a file as one JSON object per line. The field helpers build each value's
 * JSON text. event appends the line to held_ and writes it out for TraceWrite::now, once 64 KiB
 * are held, or once the held lines are 100 ms old by the real clock, checked at the next event or
 * write_due. The first write or close error is kept in failure_, and every later event is dropped
 * until open.
 */
#include "machine/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "machine/write_all.h"

namespace dospc {
namespace {

// Poll lines held at most: this many bytes, for this long.
constexpr std::size_t kHeldBytes = 64 * 1024;
constexpr uint64_t kHeldMs = 100;

uint64_t real_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TraceField trace_num(std::string_view name, long long value) {
  return {name, std::to_string(value)};
}

TraceField trace_str(std::string_view name, std::string_view value) {
  std::string json = "\"";
  for (char c : value) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      json += buf;
    } else {
      json += c;
    }
  }
  json += '"';
  return {name, json};
}

TraceField trace_obj(std::string_view name,
                     std::initializer_list<std::pair<std::string_view, long long>> fields) {
  std::string json = "{";
  for (const auto& [key, value] : fields) {
    // A comma goes before every pair but the first: until then json holds only "{".
    if (json.size() > 1) json += ',';
    json += '"';
    json += key;
    json += "\":";
    json += std::to_string(value);
  }
  json += '}';
  return {name, json};
}

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path) {
  close();
  path_ = path;
  failure_.clear();
  held_.clear();
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void Trace::event(uint64_t t_ms, std::string_view ev, std::initializer_list<TraceField> fields,
                  TraceWrite when) {
  if (fd_ < 0 || !failure_.empty()) return;
  if (held_.empty() && when == TraceWrite::with_next) held_since_real_ms_ = real_ms();
  held_ += "{\"t\":" + std::to_string(t_ms) + ",\"ev\":\"";
  held_ += ev;
  held_ += '"';
  for (const TraceField& f : fields) {
    held_ += ",\"";
    held_ += f.name;
    held_ += "\":";
    held_ += f.json;
  }
  held_ += "}\n";
  if (when == TraceWrite::now || held_.size() >= kHeldBytes) write_held();
  else write_due();
}

void Trace::write_due() {
  if (fd_ >= 0 && !held_.empty() && real_ms() - held_since_real_ms_ >= kHeldMs) write_held();
}

void Trace::write_held() {
  // errno is read straight after the write, before clear or fail can run.
  const bool written = write_all(fd_, held_) == held_.size();
  const int error = errno;
  held_.clear();
  if (!written) fail(error);
}

void Trace::close() {
  if (fd_ < 0) return;
  // After a failure the held bytes are dropped, not written.
  if (failure_.empty()) write_held();
  held_.clear();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void Trace::fail(int error) {
  if (failure_.empty()) failure_ = std::strerror(error);
}

}  // namespace dospc
