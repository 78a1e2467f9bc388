/*
 * Reads a printer output file from the module's file system and hands each rendered page to the
 * page through dospc_page_printed. A prngraph picture file becomes one page; any other bytes go
 * through prnview::render_stream with default options, and the count of pages is returned.
 */
#include "host/web/web_print.h"

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "host/web/page_bridge.h"
#include "tools/prnview/prnview.h"

namespace {

bool read_whole(const char* path, std::vector<uint8_t>& bytes) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t buffer[1 << 16];
  for (;;) {
    // Reads 64 KiB at a time until read returns 0; a failed read closes the descriptor and fails
    // the whole read.
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}

void hand_over(const prnview::Page& page) {
  dospc_page_printed(page.dots.data(), page.width, page.height, page.number);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int dospc_render_print(const char* path) {
  std::vector<uint8_t> bytes;
  if (!read_whole(path, bytes)) return -1;
  // A picture file always makes exactly one page, hence the 1.
  if (prnview::looks_like_picture_file(bytes)) {
    hand_over(prnview::picture_file_page(bytes));
    return 1;
  }
  return prnview::render_stream(bytes, prnview::RenderOptions{}, hand_over).pages;
}
