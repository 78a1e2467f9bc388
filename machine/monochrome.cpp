#include "machine/monochrome.h"

namespace dospc {
namespace {

constexpr uint8_t kForeground = 0x07, kIntensity = 0x08, kBackground = 0x70, kBit7 = 0x80;
constexpr uint8_t kUnderlineForeground = 0x01;

// Normal and bright level of each phosphor. The bright level runs towards
// white, as an overdriven phosphor does.
struct PhosphorLevels {
  uint32_t normal, bright;
};
constexpr PhosphorLevels kPhosphors[] = {
    {0x33CC33, 0x99FF99},  // green (P39, the IBM 5151)
    {0xCC8400, 0xFFC44D},  // amber (P134)
    {0xAAAAAA, 0xFFFFFF},  // white (P4), as the colour palette's greys
};

}  // namespace

MonoAttribute decode_mono_attribute(uint8_t attr, bool blink_enabled) {
  const int fg = attr & kForeground, bg = (attr & kBackground) >> 4;
  const bool bit7 = (attr & kBit7) != 0;
  MonoAttribute look;
  if (bg == 7 && fg == 0) {  // inverse
    look.foreground = Intensity::off;
    look.background = bit7 && !blink_enabled ? Intensity::bright : Intensity::normal;
    look.blink = bit7 && blink_enabled;
    return look;
  }
  if (fg == 0 || (fg == 7 && bg == 7)) {  // nothing to see
    look.foreground = Intensity::off;
    return look;
  }
  look.foreground = (attr & kIntensity) ? Intensity::bright : Intensity::normal;
  look.underline = fg == kUnderlineForeground;
  look.blink = bit7 && blink_enabled;
  return look;
}

std::string_view phosphor_name(Phosphor p) {
  switch (p) {
    case Phosphor::green: return "green";
    case Phosphor::amber: return "amber";
    case Phosphor::white: return "white";
  }
  return "green";
}

uint32_t phosphor_color(Phosphor p, Intensity i) {
  const PhosphorLevels& levels = kPhosphors[static_cast<int>(p)];
  switch (i) {
    case Intensity::off: return 0x000000;
    case Intensity::normal: return levels.normal;
    case Intensity::bright: return levels.bright;
  }
  return 0x000000;
}

}  // namespace dospc
