// Pages of dots as one PDF file, each page at the paper's true size: a
// picture of width x height dots at a given number of dots per inch, black
// dots on white paper, drawn without smoothing, so that rendering the page
// back at that resolution gives exactly the dots. Pages are added one at a
// time and handed on to the file, so that a document of any length takes
// the memory of one page. The file is written whole or not at all
// (output/whole_file.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dospc {

// Writes row y of a page into dots: one byte a dot, non-zero for black.
using DotRowFiller = std::function<void(int y, uint8_t* dots)>;

class PdfDocument {
 public:
  virtual ~PdfDocument() = default;
  // Adds a page of width x height dots (each at least 1) of which
  // dots_per_inch make an inch: 180 dots per inch make 1530 dots 612 points
  // (8.5 inches). A failure shows at close().
  virtual void add_page(int width, int height, int dots_per_inch, const DotRowFiller& fill_row) = 0;
  // Finishes the file and gives it its name. Returns true, or false with the
  // reason in why ("No space left on device"), and an earlier file of that
  // name stays. A document without pages is refused, since PDF has none.
  virtual bool close(std::string& why) = 0;
};

// Starts a PDF document at path. Returns nullptr with why set when the file
// cannot be started (its folder is missing, the PDF support cannot be
// loaded). A document destroyed without close() leaves no file.
std::unique_ptr<PdfDocument> open_pdf(const std::string& path, std::string& why);

}  // namespace dospc
