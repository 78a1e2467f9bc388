// The printer's target on the host: a file or device (bytes appended) or a
// command (bytes piped to it).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "machine/printer.h"

namespace dospc {

// What a target asks of the running program while it waits for its device
// (a fifo that nobody reads yet): tell the person at once, and whether to
// go on waiting. Left empty, they say it on standard error and wait for
// good.
struct PrinterWaiting {
  std::function<void(const std::string& message)> tell;
  // Takes the keyboard's input meanwhile; false: stop waiting (Ctrl-Break,
  // or the program is being ended from outside).
  std::function<bool()> keep_waiting;
};

// Builds the sink for a DOSPC_PRINTER value; "|command" pipes, anything else
// is a path. Nothing is opened before the first byte is printed. A fifo
// that nobody reads is waited for, as a printer switched off is, and the
// person is told once through waiting.tell. When the target cannot take the
// bytes (it cannot be opened, a write fails, the command fails or ends with
// a non-zero code, the wait was given up) the sink drops the rest and, when
// it is destroyed at the end of the program, says so once on standard
// error, naming the target.
std::unique_ptr<PrinterSink> make_printer_sink(const std::string& target, PrinterWaiting waiting = {});

}  // namespace dospc
