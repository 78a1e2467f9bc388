#include "spheretrace/arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "testsupport/fake_host.h"

namespace spheretrace {
namespace {

using Bytes = std::array<uint8_t, 6>;

// Runs body as a program and returns its exit code: 0 when it returns, the
// run-time error number when arithmetic stops it.
int stop_code(const std::function<void()>& body) {
  dospc::testing::install_fake_platform();
  return dospc::testing::run_as_program(body);
}

TEST(Arithmetic, BytesRoundTripExactly) {
  struct Case {
    double value;
    Bytes bytes;
  };
  const Case cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},      {2.0, {0x82, 0, 0, 0, 0, 0}},
      {3.0, {0x82, 0, 0, 0, 0, 0x40}},   {10.0, {0x84, 0, 0, 0, 0, 0x20}},
      {-0.5, {0x80, 0, 0, 0, 0, 0x80}},  {0.0, {0, 0, 0, 0, 0, 0}},
      {std::ldexp(1.0, -128), {0x01, 0, 0, 0, 0, 0}},
      // The largest value: all 39 fraction bits set, exponent 255.
      {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      // The lowest fraction bit.
      {1.0 + std::ldexp(1.0, -39), {0x81, 0x01, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.bytes, real48(c.value).to_bytes());
    EXPECT_EQ(c.value, real48::from_bytes(c.bytes).value());
  }
  // A zero exponent means 0 whatever the other bytes hold.
  EXPECT_EQ(0.0, real48::from_bytes({0, 0x12, 0x34, 0x56, 0x78, 0x9A}).value());
  // Bits below the 39th round to the nearest, ties to even.
  EXPECT_EQ((Bytes{0x81, 0, 0, 0, 0, 0}), real48(1.0 + std::ldexp(1.0, -40)).to_bytes());
  EXPECT_EQ((Bytes{0x81, 0x02, 0, 0, 0, 0}), real48(1.0 + 3 * std::ldexp(1.0, -40)).to_bytes());
}

TEST(Arithmetic, ResultsOutsideTheRange) {
  const real48 big(std::ldexp(1.0, 100));
  const real48 tiny(std::ldexp(1.0, -100));
  EXPECT_EQ(205, stop_code([&] { (void)(big * big); }));
  EXPECT_EQ(205, stop_code([&] { (void)(big / tiny); }));
  EXPECT_EQ(205, stop_code([&] {
    const real48 top(std::ldexp(1.5, 126));
    (void)(top + top);
  }));
  EXPECT_EQ(205, stop_code([&] { (void)real48::of(1e39); }));
  // Below the smallest positive value: 0 without a report, and never -0.
  EXPECT_EQ(0, stop_code([&] {
    EXPECT_EQ(0.0, (tiny * tiny).value());
    EXPECT_FALSE(std::signbit((-tiny * tiny).value()));
    EXPECT_EQ(0.0, real48::of(1e-39).value());
    EXPECT_EQ(std::ldexp(1.0, -128), (real48(std::ldexp(1.0, -64)) * real48(std::ldexp(1.0, -64))).value());
  }));
}

TEST(Arithmetic, DivisionByExactlyZeroStops) {
  EXPECT_EQ(200, stop_code([] { (void)(real48(1) / real48()); }));
  EXPECT_EQ(200, stop_code([] { (void)(real48(0) / real48(0)); }));
  EXPECT_EQ(0, stop_code([] { EXPECT_EQ(0.0, (real48(0) / real48(3)).value()); }));
}

TEST(Arithmetic, SquareRootAndIntegerConversions) {
  EXPECT_EQ(207, stop_code([] { (void)sqrt_of(real48(-1e-30)); }));
  EXPECT_EQ(207, stop_code([] { (void)trunc_of(real48(2147483648.0)); }));
  EXPECT_EQ(207, stop_code([] { (void)trunc_of(real48(-2147483648.0)); }));
  EXPECT_EQ(207, stop_code([] { (void)round_of(real48(2147483647.5)); }));
  EXPECT_EQ(0, stop_code([] {
    EXPECT_EQ(2147483647, trunc_of(real48(2147483647.9)));
    EXPECT_EQ(-2, trunc_of(real48(-2.9)));
    EXPECT_EQ(3, round_of(real48(2.5)));
    EXPECT_EQ(-3, round_of(real48(-2.5)));
    EXPECT_EQ(2, round_of(real48(2.49)));
    // Below 2^31 in magnitude, rounded to the lowest 32-bit integer: no stop.
    EXPECT_EQ(INT32_MIN, round_of(real48(-2147483647.6)));
    // Kept in 16 bits: the low 16 bits.
    EXPECT_EQ(-32768, static_cast<int16_t>(round_of(real48(32768.0))));
  }));
}

TEST(Arithmetic, ToScreenInt) {
  struct Case {
    double x;
    int16_t expected;
  };
  const Case cases[] = {
      {32767.5, 32767}, {32768.0, 32767},  {1e30, 32767},     {-32768.0, -32767},
      {-1e30, -32767},  {-32767.0, -32768}, {-0.0001, -1},     {-0.25, -1},
      {-2.5, -3},       {-2.0, -3},         {0.9999, 0},       {0.0, 0},
      {2.99, 2},        {32767.0, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.expected, to_screen_int(real48(c.x)));
  }
}

TEST(Arithmetic, SignedSqrtAndSign) {
  EXPECT_EQ(0, stop_code([] {
    EXPECT_EQ(-2.0, signed_sqrt(real48(4), real48(-3)).value());
    EXPECT_EQ(2.0, signed_sqrt(real48(4), real48(0.5)).value());
    EXPECT_EQ(0.0, signed_sqrt(real48(4), real48(0)).value());
    EXPECT_EQ(0.0, signed_sqrt(real48(-4), real48(0)).value());  // a not looked at
  }));
  EXPECT_EQ(207, stop_code([] { (void)signed_sqrt(real48(-4), real48(1)); }));
  EXPECT_EQ(-1, sign_of(-5));
  EXPECT_EQ(0, sign_of(0));
  EXPECT_EQ(1, sign_of(32767));
}

TEST(Arithmetic, TanOf) {
  EXPECT_EQ(0, stop_code([] {
    EXPECT_DOUBLE_EQ(1.0, tan_of(real48(std::atan(1.0))).value());
    EXPECT_EQ(0.0, tan_of(real48(0)).value());
  }));
}

TEST(Arithmetic, VectorOperationsMayAliasTheirOperands) {
  EXPECT_EQ(0, stop_code([] {
    const vec3 n{real48(5), real48(7), real48(-1)};
    vec3 d{real48(1), real48(2), real48(3)};
    vec_sub(n, d, d);  // d := n - d, as the refraction step uses it
    EXPECT_EQ(4.0, d.x.value());
    EXPECT_EQ(5.0, d.y.value());
    EXPECT_EQ(-4.0, d.z.value());
    vec_add(d, d, d);
    EXPECT_EQ(-8.0, d.z.value());
    vec_scale(d, real48(0.5));
    EXPECT_EQ(4.0, d.x.value());
    EXPECT_EQ(4.0 * 5 + 5.0 * 7 + -4.0 * -1, vec_dot(d, n).value());
    EXPECT_EQ(16.0 + 25 + 16, vec_norm_sq(d).value());
  }));
}

TEST(Arithmetic, DotProductSumsInTheGivenOrder) {
  // (a.x b.x + a.y b.y) + a.z b.z: the first two cancel before the third is
  // added, so the small term survives.
  EXPECT_EQ(0, stop_code([] {
    const vec3 a{real48(1e17), real48(-1e17), real48(1)};
    const vec3 b{real48(1), real48(1), real48(1)};
    EXPECT_EQ(1.0, vec_dot(a, b).value());
  }));
}

}  // namespace
}  // namespace spheretrace
