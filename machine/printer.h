// The printer port: bytes go out unchanged and in order to a sink that the
// platform chooses (a file, a device or a command). Bytes are collected in a
// buffer so that one print-out of many single-byte calls costs one pass.
//
// The port follows the ESC/P stream just far enough to tell a form feed that
// ends a print job from a byte of value 12 inside a command or its data (a
// bit image, say); it reads the commands with the table of machine/escp.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "machine/escp.h"

namespace dospc {

// Where printed bytes end up. write() returns false if the target could not
// take them; the port then stops sending to it.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual bool write(const uint8_t* data, std::size_t size) = 0;
  // A print job has ended and all its bytes were written; a target that
  // prints job by job hands it on now.
  virtual void end_job() {}
};

class PrinterPort;

// The fast lane of the printer: room in the active port's buffer for bytes
// of a bit image, which need nothing but a store. printer_put_byte fills it
// inline; the port takes the stored bytes in before it does anything else.
// The lane is empty (next == end) whenever no port has opened it.
struct PrinterLane {
  uint8_t* next = nullptr;
  uint8_t* end = nullptr;
  PrinterPort* owner = nullptr;
};
extern PrinterLane g_printer_lane;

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
    close_lane();
    if (used_ == kBufferSize) flush();  // full, also by the lane
    buffer_[used_++] = b;
    in_job_ = true;
    if (data_left_ > 0) {
      --data_left_;
      return false;
    }
    return control_byte(b);
  }
  // Hands the buffered bytes to the sink. Returns false if the sink failed
  // (now or before).
  bool flush();
  // The print job ends (a form feed that ends one, or the program's end):
  // flushes and, when bytes came since the last job's end, tells the sink.
  // Returns false if the sink failed (now or before).
  bool end_job();
  // Opens the fast lane for the rest of the current bit image, as far as
  // the buffer has room; nothing when no bit-image data is due.
  void open_lane();
  // Takes in the bytes stored through the lane and empties it.
  void close_lane() {
    if (g_printer_lane.owner == this) take_lane();
  }
  // Bytes taken since the last call, for the trace's print events.
  uint64_t take_unreported() {
    close_lane();
    uint64_t total = flushed_ + used_;
    uint64_t n = total - reported_;
    reported_ = total;
    return n;
  }
  bool failed() const { return failed_; }

  static constexpr std::size_t kBufferSize = 1 << 16;

 private:
  void take_lane();
  // Follows a byte outside bit-image data; true for a job-ending form feed.
  bool control_byte(uint8_t b);

  std::unique_ptr<PrinterSink> sink_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::size_t used_ = 0;
  uint64_t flushed_ = 0;   // bytes handed on (or dropped) before the buffer
  uint64_t reported_ = 0;  // bytes already counted in a print event
  bool failed_ = false;
  bool in_job_ = false;    // bytes came since the last job's end
  // ESC/P state: data bytes of a command still to come (a bit image's
  // columns, say), and the command being read.
  uint32_t data_left_ = 0;
  escp::Framer framer_;
};

}  // namespace dospc
