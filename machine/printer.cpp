#include "machine/printer.h"

namespace dospc {

bool PrinterPort::flush() {
  if (!buffer_.empty() && sink_ && !failed_) failed_ = !sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  return !failed_;
}

}  // namespace dospc
