// The printer behind CUPS where there is none (the web page): it takes no
// byte, and says so when the program ends.
#include <cstdio>

#include "foundation/printer_target.h"
#include "host/printable.h"

namespace dospc {
namespace {

class NoCups : public PrinterSink {
 public:
  explicit NoCups(std::string target) : target_(std::move(target)) {}
  ~NoCups() override {
    if (asked_)
      std::fprintf(stderr, "dospc: the printer DOSPC_PRINTER=%s could not take the bytes: there is no CUPS "
                   "here; the print-out was dropped\n", printable(target_).c_str());
  }
  bool write(const uint8_t*, std::size_t) override {
    asked_ = true;
    return false;
  }

 private:
  std::string target_;
  bool asked_ = false;
};

}  // namespace

std::unique_ptr<PrinterSink> make_cups_printer(const std::string& target) {
  return std::make_unique<NoCups>(target);
}

}  // namespace dospc
