// The printer's target on the host: a file or device (bytes appended) or a
// command (bytes piped to it).
#pragma once

#include <memory>
#include <string>

#include "machine/printer.h"

namespace dospc {

// Builds the sink for a DOSPC_PRINTER value; "|command" pipes, anything else
// is a path. Nothing is opened before the first byte is printed. When the
// target cannot take the bytes (it cannot be opened, a write fails, the
// command fails or ends with a non-zero code) the sink drops the rest and,
// when it is destroyed at the end of the program, says so once on standard
// error, naming the target.
std::unique_ptr<PrinterSink> make_printer_sink(const std::string& target);

}  // namespace dospc
