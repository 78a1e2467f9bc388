// The driver images that the graphics programs carry, in a format of our
// own, and the check the graphics platform makes before it accepts one.
//
// An image, all numbers little-endian:
//   0  4 bytes  magic "GDRV"
//   4  1 byte   format version (1)
//   5  1 byte   adapter family (GfxFamily)
//   6  2 bytes  length of the whole image, check value included
//   8  1 byte   length n of the name text, then the n bytes of the name
//   .. 4 bytes  check value: FNV-1a (32 bits) over every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/gfxdrivers.h"

namespace dospc {

enum class GfxFamily : uint8_t { cga = 1, ega_vga = 2, herc = 3, att = 4, pc3270 = 5 };

inline constexpr uint8_t kGfxImageMagic[4] = {'G', 'D', 'R', 'V'};
inline constexpr uint8_t kGfxImageVersion = 1;
inline constexpr std::size_t kGfxImageMaxLength = 1024;

constexpr uint32_t gfx_image_checksum(const uint8_t* bytes, std::size_t n) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

// The adapter family a well-formed image names, or 0 when the image is
// damaged (bad magic, version, length or check value) or its family is
// unknown. Reads no byte past the length the header gives.
int gfx_image_family(const void* image);

// The drivers a family serves: the first is the number gfx_register_driver
// gives back. Empty for an unknown family.
std::span<const int> gfx_family_drivers(int family);

// The five built-in images in registration order (CGA/MCGA, EGA/VGA,
// Hercules, AT&T, PC 3270); they live for the whole run.
std::span<const uint8_t* const> builtin_driver_images();

// Hands the images to gfx_register_driver in order. Returns when all were
// accepted; at the first refusal writes texts.names[i] and texts.message as
// one line and ends the program with exit code 1. register_builtin_drivers
// is this with the built-in images and the program's texts.
void register_driver_images(std::span<const uint8_t* const> images, const GfxDriverTexts& texts);

// Writes name, message and a line end, then ends the program with code 1.
[[noreturn]] void report_refused_driver(std::string_view name, std::string_view message);

}  // namespace dospc
