// prngraph's picture file as a page: the bands' bits are the picture's
// dots, most significant bit topmost.
#include "machine/escp.h"
#include "prngraph/prngraph.h"
#include "tools/prnview/prnview.h"

namespace prnview {

bool looks_like_picture_file(std::span<const uint8_t> whole_input) {
  return whole_input.size() == kPictureFileBytes && whole_input[0] != dospc::escp::kEsc;
}

Page picture_file_page(std::span<const uint8_t> picture) {
  static_assert(kPictureFileBytes == prngraph::kPictureBytes);
  Page page;
  page.number = 1;
  page.width = prngraph::kColumns;
  page.height = prngraph::kRows;
  page.dots.assign(static_cast<std::size_t>(page.width) * page.height, 0);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      uint8_t band_byte = picture[static_cast<std::size_t>(y / 8) * prngraph::kBandBytes + x];
      page.dots[static_cast<std::size_t>(y) * page.width + x] = (band_byte >> (7 - y % 8)) & 1;
    }
  return page;
}

}  // namespace prnview
