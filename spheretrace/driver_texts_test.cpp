#include "spheretrace/driver_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "foundation/gfxdriver_images.h"
#include "foundation/platform.h"
#include "testsupport/fake_host.h"

namespace spheretrace {
namespace {

// Each built-in image refused in turn: the line spheretrace writes comes
// from its own table, name, blank, colon.
TEST(DriverTexts, RefusedImageLineNamesTheDriver) {
  const char* const lines[] = {
      "CGA : Treiber nicht gefunden!",      "EGA/VGA : Treiber nicht gefunden!",
      "Hercules : Treiber nicht gefunden!", "ATT : Treiber nicht gefunden!",
      "PC3270 : Treiber nicht gefunden!",
  };
  for (std::size_t refused = 0; refused < 5; ++refused) {
    SCOPED_TRACE(lines[refused]);
    dospc::testing::install_fake_platform();
    std::array<const uint8_t*, 5> images;
    std::copy(dospc::builtin_driver_images().begin(), dospc::builtin_driver_images().end(),
              images.begin());
    const uint8_t* image = images[refused];
    std::vector<uint8_t> damaged(image, image + (image[6] | image[7] << 8));
    damaged.back() ^= 1;  // the check value no longer fits
    images[refused] = damaged.data();
    int code = dospc::testing::run_as_program(
        [&] { dospc::register_driver_images(images, driver_texts()); });
    EXPECT_EQ(1, code);
    EXPECT_EQ(lines[refused], dospc::testing::screen_row(1));
    EXPECT_EQ("", dospc::testing::screen_row(2));
  }
}

}  // namespace
}  // namespace spheretrace
