#include "machine/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dospc {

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
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void Trace::event(uint64_t t_ms, std::string_view ev, std::initializer_list<TraceField> fields) {
  if (fd_ < 0 || !failure_.empty()) return;
  std::string line = "{\"t\":" + std::to_string(t_ms) + ",\"ev\":\"";
  line += ev;
  line += '"';
  for (const TraceField& f : fields) {
    line += ",\"";
    line += f.name;
    line += "\":";
    line += f.json;
  }
  line += "}\n";
  for (std::string_view rest = line; !rest.empty();) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Trace::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void Trace::fail(int error) {
  if (failure_.empty()) failure_ = std::strerror(error);
}

}  // namespace dospc
