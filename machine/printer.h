// The printer port: bytes go out unchanged and in order to a sink that the
// platform chooses (a file, a device or a command). Bytes are collected in a
// buffer so that one print-out of many single-byte calls costs one pass.
//
// The port follows the ESC/P stream just far enough to tell a form feed that
// ends a print job from a data byte of value 12 inside bit-image graphics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
  PrinterPort();
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  void attach(std::unique_ptr<PrinterSink> sink) { sink_ = std::move(sink); }
  // Takes one byte. Returns true when it is a form feed that ends a print
  // job (not a data byte of a bit image).
  bool put_byte(uint8_t b) {
    buffer_[used_++] = b;
    if (used_ == kBufferSize) flush();
    if (data_left_ > 0) {
      --data_left_;
      return false;
    }
    return control_byte(b);
  }
  // Hands the buffered bytes to the sink. Returns false if the sink failed
  // (now or before).
  bool flush();
  // Bytes taken since the last call, for the trace's print events.
  uint64_t take_unreported() {
    uint64_t total = flushed_ + used_;
    uint64_t n = total - reported_;
    reported_ = total;
    return n;
  }
  bool failed() const { return failed_; }

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  // Follows a byte outside bit-image data; true for a job-ending form feed.
  bool control_byte(uint8_t b);

  std::unique_ptr<PrinterSink> sink_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::size_t used_ = 0;
  uint64_t flushed_ = 0;   // bytes handed on (or dropped) before the buffer
  uint64_t reported_ = 0;  // bytes already counted in a print event
  bool failed_ = false;
  // ESC/P state: bit-image bytes still to come, and the escape sequence
  // being read (its bytes so far).
  uint32_t data_left_ = 0;
  uint8_t escape_[5] = {};
  int escape_len_ = 0;
};

}  // namespace dospc
