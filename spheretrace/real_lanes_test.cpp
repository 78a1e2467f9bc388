#include "spheretrace/real_lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace spheretrace {
namespace {

// Whether watch() notes the result of op on x in every lane.
template <class Op>
LANES_TARGET bool noted(double x, Op op) {
  RealLanes::clear_watch();
  op(RealLanes(real48(x)));
  const LaneMask m = RealLanes::watch();
  bool all = true;
  for (int i = 0; i < kRealLanes; ++i) all = all && m[i];
  return all;
}

// Every result that the checked arithmetic would not pass unchanged is
// noted; 0 of either sign and every magnitude in [2^-128, 2^127) are not.
TEST(RealLanes, WatchNotesWhatTheCheckedArithmeticWouldNotPass) {
  if (!lanes_in_use()) GTEST_SKIP() << "the processor has no AVX2";
  const double below_smallest = std::nextafter(0x1p-128, 0.0);
  const double below_2_127 = std::nextafter(0x1p127, 0.0);
  struct Case {
    double x;
    bool noted;
  };
  const Case cases[] = {
      {1.0, false},           {-3.5, false},          {0.0, false},
      {-0.0, false},          {0x1p-128, false},      {-0x1p-128, false},
      {below_2_127, false},   {-below_2_127, false},  {below_smallest, true},
      {-below_smallest, true}, {0x1p-1074, true},     {0x1p127, true},
      {-0x1p127, true},       {HUGE_VAL, true},       {-HUGE_VAL, true},
      {std::numeric_limits<double>::quiet_NaN(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.noted, noted(c.x, [](RealLanes v) LANES_TARGET { return v * real48(1.0); }));
  }
}

TEST(RealLanes, WatchNotesDivisionByZeroAndRootsOfNegativeNumbers) {
  if (!lanes_in_use()) GTEST_SKIP() << "the processor has no AVX2";
  EXPECT_TRUE(noted(0.0, [](RealLanes v) LANES_TARGET { return real48(1.0) / v; }));
  EXPECT_TRUE(noted(0.0, [](RealLanes v) LANES_TARGET { return v / v; }));
  EXPECT_TRUE(noted(-4.0, [](RealLanes v) LANES_TARGET { return sqrt_of(v); }));
  EXPECT_FALSE(noted(4.0, [](RealLanes v) LANES_TARGET { return sqrt_of(v); }));
  EXPECT_FALSE(noted(-0.0, [](RealLanes v) LANES_TARGET { return sqrt_of(v); }));
  // Products of numbers in range that leave it.
  EXPECT_TRUE(noted(0x1p-70, [](RealLanes v) LANES_TARGET { return v * v; }));
  EXPECT_TRUE(noted(0x1p70, [](RealLanes v) LANES_TARGET { return v * v; }));
  EXPECT_FALSE(noted(0x1p-60, [](RealLanes v) LANES_TARGET { return v * v; }));
}

}  // namespace
}  // namespace spheretrace
