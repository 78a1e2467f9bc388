/*
 * Builds the five built-in driver images at compile time, checks images handed to the graphics
 * platform, and registers a list of images, ending the program at the first refusal. make_image
 * writes the header, copies the name without its closing zero and appends the check value over all
 * bytes before it. gfx_image_family retraces those steps to validate an image. gfx_family_drivers
 * turns a family into the driver numbers it serves.
 */
#include "foundation/gfxdriver_images.h"

#include <array>
#include <cstring>

#include "foundation/console.h"
#include "foundation/graphics.h"
#include "foundation/runtime.h"

namespace dospc {
namespace {

constexpr std::size_t kHeaderBytes = 9;  // magic, version, family, length, name length
constexpr std::size_t kCheckBytes = 4;

// Builds an image at compile time: header, name, check value.
template <std::size_t N>
constexpr std::array<uint8_t, kHeaderBytes + (N - 1) + kCheckBytes> make_image(
    GfxFamily family, const char (&name)[N]) {
  // N counts the literal's closing zero, which is not stored. "CGA/MCGA graphics driver" has 24
  // characters, so its image is 9 + 24 + 4 = 37 bytes.
  std::array<uint8_t, kHeaderBytes + (N - 1) + kCheckBytes> image{};
  const std::size_t length = image.size();
  for (int i = 0; i < 4; ++i) image[i] = kGfxImageMagic[i];
  image[4] = kGfxImageVersion;
  image[5] = static_cast<uint8_t>(family);
  image[6] = static_cast<uint8_t>(length & 0xFF);
  image[7] = static_cast<uint8_t>(length >> 8);
  image[8] = static_cast<uint8_t>(N - 1);
  for (std::size_t i = 0; i + 1 < N; ++i) image[kHeaderBytes + i] = static_cast<uint8_t>(name[i]);
  // The check covers the header and the name, everything except the last four bytes.
  uint32_t check = gfx_image_checksum(image.data(), length - kCheckBytes);
  // The check value is stored low byte first, matching the length field.
  for (std::size_t i = 0; i < kCheckBytes; ++i)
    image[length - kCheckBytes + i] = static_cast<uint8_t>(check >> (8 * i));
  return image;
}

constexpr auto kCgaImage = make_image(GfxFamily::cga, "CGA/MCGA graphics driver");
constexpr auto kEgaVgaImage = make_image(GfxFamily::ega_vga, "EGA/VGA graphics driver");
constexpr auto kHercImage = make_image(GfxFamily::herc, "Hercules graphics driver");
constexpr auto kAttImage = make_image(GfxFamily::att, "AT&T 400-line graphics driver");
constexpr auto kPc3270Image = make_image(GfxFamily::pc3270, "IBM 3270 PC graphics driver");

constexpr std::array<const uint8_t*, 5> kBuiltinImages = {
    kCgaImage.data(), kEgaVgaImage.data(), kHercImage.data(), kAttImage.data(),
    kPc3270Image.data()};

constexpr int kCgaDrivers[] = {gfx_cga, gfx_mcga};
constexpr int kEgaVgaDrivers[] = {gfx_ega, gfx_ega64, gfx_egamono, gfx_vga};
constexpr int kHercDrivers[] = {gfx_herc};
constexpr int kAttDrivers[] = {gfx_att400};
constexpr int kPc3270Drivers[] = {gfx_pc3270};

}  // namespace

int gfx_image_family(const void* image) {
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!bytes || std::memcmp(bytes, kGfxImageMagic, 4) != 0 || bytes[4] != kGfxImageVersion) return 0;
  std::size_t length = bytes[6] | static_cast<std::size_t>(bytes[7]) << 8;
  // Length bounds are checked before any byte near the image's end is read, so a bad length never
  // leads to reading beyond the image.
  if (length < kHeaderBytes + kCheckBytes || length > kGfxImageMaxLength) return 0;
  // The name length must make header, name and check add up exactly to the stated length.
  if (kHeaderBytes + bytes[8] + kCheckBytes != length) return 0;
  uint32_t stored = 0;
  for (std::size_t i = 0; i < kCheckBytes; ++i)
    stored |= static_cast<uint32_t>(bytes[length - kCheckBytes + i]) << (8 * i);
  if (stored != gfx_image_checksum(bytes, length - kCheckBytes)) return 0;
  // An intact image whose family maps to no drivers, for example family 6, still gives 0.
  return gfx_family_drivers(bytes[5]).empty() ? 0 : bytes[5];
}

std::span<const int> gfx_family_drivers(int family) {
  switch (static_cast<GfxFamily>(family)) {
    case GfxFamily::cga: return kCgaDrivers;
    case GfxFamily::ega_vga: return kEgaVgaDrivers;
    case GfxFamily::herc: return kHercDrivers;
    case GfxFamily::att: return kAttDrivers;
    case GfxFamily::pc3270: return kPc3270Drivers;
  }
  // Values outside the enum fall through to the empty span.
  return {};
}

std::span<const uint8_t* const> builtin_driver_images() { return kBuiltinImages; }

void register_driver_images(std::span<const uint8_t* const> images, const GfxDriverTexts& texts) {
  // The loop stops at the shorter of images and names. A negative result from gfx_register_driver
  // counts as a refusal.
  for (std::size_t i = 0; i < images.size() && i < texts.names.size(); ++i) {
    // The number the platform gives the driver is of no further use here.
    if (gfx_register_driver(images[i]) < 0) report_refused_driver(texts.names[i], texts.message);
  }
}

void report_refused_driver(std::string_view name, std::string_view message) {
  // Name and message are written back to back, so any separator belongs to the message.
  con_write(name);
  con_write(message);
  con_write_line();
  program_exit(1);
}

}  // namespace dospc
