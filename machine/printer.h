// The printer port: bytes go out unchanged and in order to a sink that the
// platform chooses (a file, a device or a command). Bytes are collected in a
// buffer so that one print-out of many single-byte calls costs one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dospc {

// Where printed bytes end up. write() returns false if the target could not
// take them; the port then stops sending to it.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual bool write(const uint8_t* data, std::size_t size) = 0;
};

class PrinterPort {
 public:
  void attach(std::unique_ptr<PrinterSink> sink) { sink_ = std::move(sink); }
  void put_byte(uint8_t b) {
    buffer_.push_back(b);
    ++unreported_;
    if (buffer_.size() >= kFlushSize) flush();
  }
  // Hands the buffered bytes to the sink. Returns false if the sink failed
  // (now or before).
  bool flush();
  // Bytes sent since the last call, for the trace's print events.
  uint64_t take_unreported() {
    uint64_t n = unreported_;
    unreported_ = 0;
    return n;
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  std::unique_ptr<PrinterSink> sink_;
  std::vector<uint8_t> buffer_;
  uint64_t unreported_ = 0;
  bool failed_ = false;
};

}  // namespace dospc
