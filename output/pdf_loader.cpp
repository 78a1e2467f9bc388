// PDF documents as the programs reach them: the cairo code is in the PDF
// module, opened when the first PDF is started.
#include "output/pdf_module.h"

namespace dospc {

std::unique_ptr<PdfDocument> open_pdf(const std::string& path, std::string& why) {
  std::string error;
  const auto* module =
      static_cast<const PdfModule*>(load_host_module(kPdfModuleFile, kPdfModuleEntry, kPdfModuleAbi, error));
  if (!module) {
    why = "the PDF support cannot be loaded (" + error + ")";
    return nullptr;
  }
  return module->open_pdf(path, why);
}

}  // namespace dospc
