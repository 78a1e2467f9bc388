/*
 * Keeps the port's buffer and the shared fast lane in step. open_lane lends the free part of the
 * buffer, up to the image bytes still due, to g_printer_lane. take_lane adds the bytes stored
 * there to used_ and subtracts them from data_left_. put_byte, flush and take_unreported close the
 * lane first, so stored bytes always come before any later byte. flush and end_job hand the buffer
 * to the sink until it fails once.
 */
#include "machine/printer.h"

#include <algorithm>

namespace dospc {
namespace {

constexpr uint8_t kFormFeed = 12;

}  // namespace

PrinterLane g_printer_lane;

PrinterPort::PrinterPort() : buffer_(new uint8_t[kBufferSize]) {}
PrinterPort::~PrinterPort() { close_lane(); }

void PrinterPort::open_lane() {
  if (data_left_ == 0 || used_ == kBufferSize) return;
  // Only one port owns the lane at a time, so another port's stored bytes are taken in before its
  // lane is replaced.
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

bool PrinterPort::end_job() {
  flush();
  if (in_job_ && sink_ && !failed_) sink_->end_job();
  in_job_ = false;
  return !failed_;
}

bool PrinterPort::control_byte(uint8_t b) {
  switch (framer_.take(b)) {
    case escp::Framer::Step::single: return b == kFormFeed;
    case escp::Framer::Step::partial: return false;
    case escp::Framer::Step::done:
    case escp::Framer::Step::data: data_left_ = framer_.data(); return false;
  }
  return false;
}

}  // namespace dospc
