#include "machine/printer.h"

#include <algorithm>

namespace dospc {
namespace {

constexpr uint8_t kEsc = 27, kFormFeed = 12;

// Bytes of a bit image per column for an ESC * mode: 1 for the 8-needle
// modes, 3 for the 24-needle modes (32 and up), 6 for the 48-needle ones.
uint32_t bytes_per_column(uint8_t mode) {
  if (mode >= 64) return 6;
  return mode >= 32 ? 3 : 1;
}

// Parameter bytes after ESC c for the commands whose count matters to find
// the end of the sequence; the rest take none or one and are harmless to
// misjudge, as they hold no byte 12 that could end a job early.
int parameter_count(uint8_t c) {
  switch (c) {
    case '*': return 3;                                  // mode, nL, nH, then data
    case 'K': case 'L': case 'Y': case 'Z': return 2;    // nL, nH, then data
    case '@': case '2': case '0': case '1': case 'E': case 'F': case 'G': case 'H':
    case '4': case '5': case 'M': case 'P': case 'g': case 'O': case '8': case '9':
      return 0;
    default: return 1;
  }
}

}  // namespace

PrinterLane g_printer_lane;

PrinterPort::PrinterPort() : buffer_(new uint8_t[kBufferSize]) {}
PrinterPort::~PrinterPort() { close_lane(); }

void PrinterPort::open_lane() {
  if (data_left_ == 0 || used_ == kBufferSize) return;
  if (g_printer_lane.owner && g_printer_lane.owner != this) g_printer_lane.owner->close_lane();
  std::size_t room = std::min<std::size_t>(data_left_, kBufferSize - used_);
  g_printer_lane = {buffer_.get() + used_, buffer_.get() + used_ + room, this};
}

void PrinterPort::take_lane() {
  auto n = static_cast<std::size_t>(g_printer_lane.next - (buffer_.get() + used_));
  used_ += n;
  data_left_ -= static_cast<uint32_t>(n);
  g_printer_lane = {};
}

bool PrinterPort::flush() {
  close_lane();
  if (used_ > 0 && sink_ && !failed_) failed_ = !sink_->write(buffer_.get(), used_);
  flushed_ += used_;
  used_ = 0;
  return !failed_;
}

bool PrinterPort::control_byte(uint8_t b) {
  if (escape_len_ == 0) {
    if (b == kEsc) escape_[escape_len_++] = b;
    return b == kFormFeed;
  }
  escape_[escape_len_++] = b;
  uint8_t command = escape_[1];
  if (escape_len_ < 2 + parameter_count(command)) return false;
  escape_len_ = 0;
  if (command == '*')
    data_left_ = (escape_[3] + 256u * escape_[4]) * bytes_per_column(escape_[2]);
  else if (command == 'K' || command == 'L' || command == 'Y' || command == 'Z')
    data_left_ = escape_[2] + 256u * escape_[3];
  return false;
}

}  // namespace dospc
