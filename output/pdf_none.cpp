// PDF output where the build found no cairo.
#include "output/pdf.h"

namespace dospc {

std::unique_ptr<PdfDocument> open_pdf(const std::string&, std::string& why) {
  why = "this build has no PDF support (cairo was not found when it was built)";
  return nullptr;
}

}  // namespace dospc
