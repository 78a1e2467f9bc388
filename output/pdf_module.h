// The PDF module's side of the host module contract (host/host_module.h):
// cairo and what it brings are loaded only by a program that prints a PDF
// (DOSPC_PRINTER=lp), not at every program's start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/host_module.h"
#include "output/pdf.h"

namespace dospc {

struct PdfModule {
  std::unique_ptr<PdfDocument> (*open_pdf)(const std::string& path, std::string& why);
};

constexpr char kPdfModuleFile[] = "dospc_pdf.so";
constexpr char kPdfModuleEntry[] = "dospc_pdf_module";
constexpr uint32_t kPdfModuleAbi = kHostModuleAbi ^ (sizeof(PdfDocument) << 12);

}  // namespace dospc
