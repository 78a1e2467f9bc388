// The printer's target on the host: a file or device (bytes appended), a
// command (bytes piped to it), or a printer of today behind CUPS (each
// print job a PDF handed to lp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// Builds the sink for a DOSPC_PRINTER value: "lp" or "lp:QUEUE" prints
// through CUPS (make_cups_printer), "|command" pipes, anything else is a
// path. Nothing is opened before the first byte is printed. A fifo
// that nobody reads is waited for, as a printer switched off is, and the
// person is told once through waiting.tell. When the target cannot take the
// bytes (it cannot be opened, a write fails, the command fails or ends with
// a non-zero code, the wait was given up) the sink drops the rest and, when
// it is destroyed at the end of the program, says so once on standard
// error, naming the target.
std::unique_ptr<PrinterSink> make_printer_sink(const std::string& target, PrinterWaiting waiting = {});

// Whether a DOSPC_PRINTER value names CUPS: "lp", or "lp:" and a queue.
bool is_cups_printer(std::string_view target);

// The printer behind CUPS of target ("lp": CUPS' default printer;
// "lp:QUEUE": that queue). Each print job that ends (PrinterSink::end_job)
// is put on paper as the virtual printer does (paper/paper.h), at 8.5 x 11
// inches, written as lpt1-N.pdf in the current folder (N the first number
// not taken) and handed to lp, which gets the queue and the file as
// arguments of their own, never through a shell; the file is removed once
// lp took the job. A job that lp cannot take (lp is missing or refuses it)
// stays as that file; where no PDF can be made, its printer bytes stay as
// lpt1-N.prn. At the end of the program each such job is told on standard
// error, naming its file and the reason.
std::unique_ptr<PrinterSink> make_cups_printer(const std::string& target);

}  // namespace dospc
