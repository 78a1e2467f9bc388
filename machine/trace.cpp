#include "machine/trace.h"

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

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::event(uint64_t t_ms, std::string_view ev, std::initializer_list<TraceField> fields) {
  if (!file_) return;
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
  std::fwrite(line.data(), 1, line.size(), file_);
}

void Trace::flush() {
  if (file_) std::fflush(file_);
}

}  // namespace dospc
