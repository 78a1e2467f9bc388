// The graphics driver image check and registration: a damaged image is
// refused (-4, and the program's message with exit code 1), and nothing is
// read beyond the length an image's header gives.
#include <algorithm>
#include <array>
#include <vector>

#include "foundation/gfxdriver_images.h"
#include "foundation/graphics.h"
#include "foundation/platform.h"
#include "fuzz/targets.h"
#include "testsupport/fake_host.h"

namespace dospc::fuzz {
namespace {

constexpr std::size_t kHeaderBytes = 9;

// An image is handed over as a bare pointer, as a driver linked into the
// program is. It gets exactly the bytes its header claims (the header at
// least), so that a read past them is caught.
// A short input is the start of a header padded with zeros.
std::vector<uint8_t> image_of(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> header(kHeaderBytes, 0);
  std::copy_n(data, std::min(size, kHeaderBytes), header.begin());
  std::size_t claimed = header[6] | static_cast<std::size_t>(header[7]) << 8;
  std::vector<uint8_t> image(std::max(kHeaderBytes, claimed <= kGfxImageMaxLength ? claimed : 0), 0);
  std::copy_n(data, std::min(size, image.size()), image.begin());
  return image;
}

}  // namespace

void fuzz_gfxdriver(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> image = image_of(data, size);
  int family = gfx_image_family(image.data());
  expect(family == 0 || !gfx_family_drivers(family).empty(), "an accepted image names a family");
  testing::install_fake_platform();
  int driver = gfx_register_driver(image.data());
  expect((driver >= 0) == (family != 0), "registration accepts exactly the images the check accepts");
  expect(driver >= 0 || driver == gfx_invalid_driver, "a refused image gives -4");

  // Among the built-in images, in a place the input chooses.
  std::array<const uint8_t*, 5> images;
  std::ranges::copy(builtin_driver_images(), images.begin());
  images[size % images.size()] = image.data();
  const GfxDriverTexts texts{{"CGA", "EGA/VGA", "Herc", "AT&T", "3270"}, ": refused"};
  int code = testing::run_as_program([&] { register_driver_images(images, texts); });
  expect(code == (family != 0 ? 0 : 1), "a refused image ends the program with exit code 1");
  platform_set(nullptr, nullptr);
}

}  // namespace dospc::fuzz
