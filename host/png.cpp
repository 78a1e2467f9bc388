// The screen's pictures as PNG files, through the one PNG writer
// (output/png.h).
#include "output/png.h"

#include "host/snapshot.h"

namespace dospc {
namespace {

void put_rgb(uint8_t* out, uint32_t rgb) {
  // rgb is read as 0xRRGGBB; the top byte is ignored and the bytes go out in R, G, B order.
  out[0] = static_cast<uint8_t>(rgb >> 16);
  out[1] = static_cast<uint8_t>(rgb >> 8);
  out[2] = static_cast<uint8_t>(rgb);
}

bool written(bool ok, const std::string& why, std::string* out_why) {
  // The reason is copied only on failure and only when the caller asked for it.
  if (!ok && out_why) *out_why = why;
  return ok;
}

}  // namespace

bool write_framebuffer_png(const Video& video, const std::string& path, std::string* why) {
  std::string reason;
  bool ok = write_png(path, video.width, video.height, PngColours::rgb, [&](int y, uint8_t* row) {
    const uint8_t* line = &video.framebuffer[static_cast<std::size_t>(y) * video.width];
    // Only the low four bits of each framebuffer byte pick the palette entry, so 16 and 0 give the
    // same colour; each output pixel takes three bytes.
    for (int x = 0; x < video.width; ++x) put_rgb(row + x * 3, video.palette[line[x] & 15]);
  }, reason);
  return written(ok, reason, why);
}

bool write_frame_png(const Frame& frame, const std::string& path, std::string* why) {
  std::string reason;
  bool ok = write_png(path, frame.width, frame.height, PngColours::rgb, [&](int y, uint8_t* row) {
    for (int x = 0; x < frame.width; ++x) put_rgb(row + x * 3, frame.at(x, y));
  }, reason);
  return written(ok, reason, why);
}

}  // namespace dospc
