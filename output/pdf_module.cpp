// The entry of the PDF module (lib/dospc_pdf.so): the PDF writer with cairo.
#include "output/pdf_module.h"

extern "C" __attribute__((visibility("default"))) const void* dospc_pdf_module(uint32_t abi) {
  static const dospc::PdfModule table{dospc::open_pdf};
  return abi == dospc::kPdfModuleAbi ? &table : nullptr;
}
