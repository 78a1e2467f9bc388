/*
 * Tests driver registration on a fake platform. Accepted images mark all driver numbers of their
 * family as registered. Damaged images and images of unknown families are refused with
 * gfx_invalid_driver. In register_driver_images a refusal ends the program with the name and
 * message on one line. Two text sets with different names and separators show how name and message
 * join. image_copy reads the length from bytes 6-7 to copy a built-in image whole, so damage never
 * reaches the constant.
 */
#include "foundation/gfxdrivers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "foundation/gfxdriver_images.h"
#include "foundation/graphics.h"
#include "foundation/platform.h"
#include "testsupport/fake_host.h"

namespace dospc {
namespace {

// This set puts " : " after each name, the next one ": ", so the expected lines differ in spacing.
const GfxDriverTexts kSpheretraceTexts{{"CGA", "EGA/VGA", "Hercules", "ATT", "PC3270"},
                                       " : Treiber nicht gefunden!"};
const GfxDriverTexts kCursoreditTexts{{"CGA", "EGA/VGA", "Herc", "AT&T", "PC 3270"},
                                      ": Treiber nicht gefunden!"};

// Drivers of each built-in image, in registration order.
const std::array<std::vector<int>, 5> kFamilyDrivers = {{
    {gfx_cga, gfx_mcga},
    {gfx_ega, gfx_ega64, gfx_egamono, gfx_vga},
    {gfx_herc},
    {gfx_att400},
    {gfx_pc3270},
}};

class GfxDriversTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::install_fake_platform(); }

  // A copy of built-in image i that the tests may damage.
  std::vector<uint8_t> image_copy(std::size_t i) {
    const uint8_t* image = builtin_driver_images()[i];
    std::size_t length = image[6] | image[7] << 8;
    return std::vector<uint8_t>(image, image + length);
  }

  // Which of the five images the platform now knows.
  std::array<bool, 5> registered() {
    std::array<bool, 5> known{};
    for (std::size_t i = 0; i < 5; ++i) {
      // known[i] takes the flag of the family's last driver; registration marks a family's drivers
      // together, so one flag stands for all.
      for (int driver : kFamilyDrivers[i]) known[i] = machine().video.gfx.registered[driver];
    }
    return known;
  }
};

TEST_F(GfxDriversTest, AllImagesAcceptedWritesNothing) {
  int code = testing::run_as_program(
      [] { register_driver_images(builtin_driver_images(), kSpheretraceTexts); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(testing::screen_row(1), "");
  EXPECT_EQ(machine().text.cursor_col, 0);
  // These nine numbers are the five families' drivers; number 6 belongs to none, and gfx_open
  // refuses it.
  for (int driver : {1, 2, 3, 4, 5, 7, 8, 9, 10}) EXPECT_TRUE(machine().video.gfx.registered[driver]);
  EXPECT_FALSE(machine().video.gfx.registered[6]);

  // Once registered, detection starts graphics without any driver file.
  machine().video.adapter = Adapter::herc;
  int driver = gfx_detect_driver, mode = 0;
  // Detection on a Hercules adapter picks the Hercules driver, which is registered, so the empty
  // driver path is never needed.
  gfx_open(driver, mode, "");
  EXPECT_EQ(gfx_result(), gfx_ok);
  EXPECT_EQ(driver, gfx_herc);
}

TEST_F(GfxDriversTest, RegisterGivesTheFamilysDriverNumber) {
  // Each image returns the first driver of its family.
  const int expected[] = {gfx_cga, gfx_ega, gfx_herc, gfx_att400, gfx_pc3270};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(gfx_register_driver(builtin_driver_images()[i]), expected[i]) << i;
}

TEST_F(GfxDriversTest, DamagedImagesAreRefused) {
  struct Case {
    const char* what;
    std::size_t offset;  // byte to change, counted from the end when from_end
    bool from_end;
    uint8_t value;
  };
  // A name length of 3 or a first length byte of 0xFF breaks the sum of the parts; the changed
  // name byte and the changed family byte break the check value.
  const Case cases[] = {
      {"magic", 0, false, 'X'},
      {"format version", 4, false, 9},
      {"family", 5, false, 4},  // a valid family, but the check value no longer fits
      {"length", 6, false, 0xFF},
      {"name length", 8, false, 3},
      {"name text", 12, false, '?'},
      {"check value", 1, true, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh platform per case means nothing is registered before the damaged image is offered.
    testing::install_fake_platform();
    std::vector<uint8_t> image = image_copy(1);
    // Offset 1 from the end is the last byte of the check value.
    std::size_t at = c.from_end ? image.size() - c.offset : c.offset;
    // If the byte already holds the target value, value + 1 is written instead, so the byte always
    // changes.
    image[at] = image[at] == c.value ? static_cast<uint8_t>(c.value + 1) : c.value;
    EXPECT_EQ(gfx_register_driver(image.data()), gfx_invalid_driver);
    EXPECT_EQ(gfx_result(), gfx_invalid_driver);
    EXPECT_EQ(registered(), (std::array<bool, 5>{}));
  }
}

TEST_F(GfxDriversTest, UnknownFamilyIsRefusedEvenWithAGoodCheckValue) {
  std::vector<uint8_t> image = image_copy(0);
  // The check value is recomputed so that only the unknown family can cause the refusal.
  image[5] = 6;
  uint32_t check = gfx_image_checksum(image.data(), image.size() - 4);
  for (int i = 0; i < 4; ++i) image[image.size() - 4 + i] = static_cast<uint8_t>(check >> (8 * i));
  EXPECT_EQ(gfx_register_driver(image.data()), gfx_invalid_driver);
  image[5] = 3;  // the same bytes naming the Hercules family pass once the check fits
  check = gfx_image_checksum(image.data(), image.size() - 4);
  for (int i = 0; i < 4; ++i) image[image.size() - 4 + i] = static_cast<uint8_t>(check >> (8 * i));
  EXPECT_EQ(gfx_register_driver(image.data()), gfx_herc);
}

TEST_F(GfxDriversTest, RefusedImageEndsTheProgramWithItsLine) {
  struct Case {
    std::size_t refused;
    const GfxDriverTexts* texts;
    const char* line;
  };
  const Case cases[] = {
      {0, &kSpheretraceTexts, "CGA : Treiber nicht gefunden!"},
      {2, &kCursoreditTexts, "Herc: Treiber nicht gefunden!"},
      {3, &kSpheretraceTexts, "ATT : Treiber nicht gefunden!"},
      {3, &kCursoreditTexts, "AT&T: Treiber nicht gefunden!"},
      {4, &kCursoreditTexts, "PC 3270: Treiber nicht gefunden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::install_fake_platform();
    std::vector<uint8_t> damaged = image_copy(c.refused);
    // Flipping the lowest bit of the last byte breaks the check value while the length stays
    // intact.
    damaged.back() ^= 1;
    std::array<const uint8_t*, 5> images;
    std::copy(builtin_driver_images().begin(), builtin_driver_images().end(), images.begin());
    images[c.refused] = damaged.data();
    int code = testing::run_as_program([&] { register_driver_images(images, *c.texts); });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(testing::screen_row(1), c.line);
    EXPECT_EQ(testing::screen_row(2), "");
    // 0-based row 1, column 0 is the start of screen row 2.
    EXPECT_EQ(machine().text.cursor_row, 1);  // the line was ended
    EXPECT_EQ(machine().text.cursor_col, 0);
    // The images before the refused one stay registered; later ones were never offered.
    std::array<bool, 5> known = registered();
    // Images before the refused one stay registered; later ones were never offered.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(known[i], i < c.refused) << i;
  }
}

}  // namespace
}  // namespace dospc
