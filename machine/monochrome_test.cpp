/*
 * Checks attribute decoding against a table of MDA cases and the blank attributes, the phosphor
 * colour levels, the palette a Hercules mode 7 gets, and the adapter helpers.
 */
#include "machine/monochrome.h"

#include <gtest/gtest.h>

#include "machine/video.h"

namespace dospc {
namespace {

TEST(Monochrome, AttributesDecodeAsOnTheMda) {
  using I = Intensity;
  struct Case {
    uint8_t attr;
    bool blink_enabled;
    MonoAttribute look;  // foreground, background, underline, blink
  };
  // Example: F0h without blink has background 7 and foreground 0, so it is inverse, and bit 7
  // makes the lit cell bright instead of blinking.
  const Case cases[] = {
      {0x07, true, {I::normal, I::off, false, false}},
      {0x0F, true, {I::bright, I::off, false, false}},
      {0x01, true, {I::normal, I::off, true, false}},   // underline
      {0x09, true, {I::bright, I::off, true, false}},   // bright underline
      {0x81, true, {I::normal, I::off, true, true}},    // blinking underline
      {0x89, false, {I::bright, I::off, true, false}},  // bit 7 brightens the dark background: unseen
      {0x71, true, {I::normal, I::off, true, false}},   // only foreground 0 makes inverse
      {0x70, true, {I::off, I::normal, false, false}},  // inverse
      {0x78, true, {I::off, I::normal, false, false}},  // the dark character has no intensity
      {0xF0, true, {I::off, I::normal, false, true}},   // inverse, blinking
      {0xF0, false, {I::off, I::bright, false, false}}, // inverse on a bright cell
      {0x8F, true, {I::bright, I::off, false, true}},
      {0x8F, false, {I::bright, I::off, false, false}},
      {0x87, true, {I::normal, I::off, false, true}},
      {0x87, false, {I::normal, I::off, false, false}},
      {0x1E, true, {I::bright, I::off, false, false}},  // a colour attribute: plain bright text
  };
  // 89h has foreground 1 and bit 3, so it is bright underlined text; with blink off its bit 7 only
  // brightens a background that stays dark.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.attr) << " blink " << c.blink_enabled);
    MonoAttribute got = decode_mono_attribute(c.attr, c.blink_enabled);
    // The enums are compared as ints so that a failure prints their numbers.
    EXPECT_EQ(static_cast<int>(c.look.foreground), static_cast<int>(got.foreground));
    EXPECT_EQ(static_cast<int>(c.look.background), static_cast<int>(got.background));
    EXPECT_EQ(c.look.underline, got.underline);
    EXPECT_EQ(c.look.blink, got.blink);
  }
}

TEST(Monochrome, AttributesThatShowNothing) {
  // 10h has foreground 0 but background 1, so it is not inverse and stays dark, like the bytes
  // whose foreground and background are both 7.
  for (uint8_t attr : {0x00, 0x08, 0x80, 0x88, 0x10, 0x77, 0x7F, 0xF7, 0xFF})
    for (bool blink_enabled : {true, false}) {
      SCOPED_TRACE(::testing::Message() << std::hex << int(attr) << " blink " << blink_enabled);
      EXPECT_EQ((MonoAttribute{Intensity::off, Intensity::off, false, false}),
                decode_mono_attribute(attr, blink_enabled));
    }
}

TEST(Monochrome, PhosphorLevelsAndGraphicsPalette) {
  for (Phosphor p : {Phosphor::green, Phosphor::amber, Phosphor::white}) {
    SCOPED_TRACE(std::string(phosphor_name(p)));
    EXPECT_EQ(0u, phosphor_color(p, Intensity::off));
    // Each channel of the bright level is at least that of the normal one.
    uint32_t normal = phosphor_color(p, Intensity::normal), bright = phosphor_color(p, Intensity::bright);
    // The shift binds before the mask, so each pass takes one channel: blue, green, then red.
    for (int shift : {0, 8, 16}) EXPECT_GE(bright >> shift & 0xFF, normal >> shift & 0xFF);
    EXPECT_NE(normal, bright);
  }
  EXPECT_EQ(0xFFFFFFu, phosphor_color(Phosphor::white, Intensity::bright));

  // After mode 7 on a Hercules adapter, the test expects index 0 black and index 1 the phosphor's
  // normal level.
  Video v;
  v.adapter = Adapter::herc;
  v.phosphor = Phosphor::amber;
  v.set_mode(7, 0);
  EXPECT_EQ(0u, v.palette[0]);
  EXPECT_EQ(phosphor_color(Phosphor::amber, Intensity::normal), v.palette[1]);
  v.adapter = Adapter::vga;
  // Mode 9 on VGA must not take the phosphor's colours, although the phosphor setting is still
  // amber.
  v.set_mode(9, 2);
  EXPECT_EQ(0xFFFFFFu, v.palette[15]);  // colour adapters keep their colours
}

TEST(Monochrome, MonochromeAdaptersAndMdaHasNoGraphics) {
  EXPECT_TRUE(adapter_is_monochrome(Adapter::mda));
  EXPECT_TRUE(adapter_is_monochrome(Adapter::herc));
  EXPECT_TRUE(adapter_is_monochrome(Adapter::egamono));
  EXPECT_FALSE(adapter_is_monochrome(Adapter::vga));
  EXPECT_FALSE(adapter_is_monochrome(Adapter::pc3270));
  EXPECT_EQ(-2, adapter_driver(Adapter::mda));
  EXPECT_EQ("mda", adapter_name(Adapter::mda));
}

}  // namespace
}  // namespace dospc
