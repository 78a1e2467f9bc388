// Reals of several neighbouring pixels computed side by side: the fast way
// of the drawing's per-pixel work. One vector operation serves kRealLanes
// pixels, and no operation stops the program on its own.
//
// Instead every result is watched: a lane in which some result lay outside
// what the checked arithmetic passes unchanged (a magnitude below 2^-128
// other than 0, or of 2^127 and more, an infinity from a division by 0, a
// NaN from the square root of a negative number) is noted in watch(). A lane
// that was not noted has taken exactly the values of the checked arithmetic,
// operation for operation: the same double operations in the same order
// (the build never fuses a product and a sum). A noted lane is computed
// again the checked way, which gives its exact value or its exact run-time
// error. (A 0 may come out as -0 here; its sign changes no later result but
// a division by it, which is noted.)
//
// Functions working on lanes are compiled for AVX2 (LANES_TARGET) and run
// only where lanes_in_use(); everything they call is inlined into them.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "spheretrace/arithmetic.h"

#if defined(__x86_64__)
#define LANES_TARGET __attribute__((target("avx2")))
#else
#define LANES_TARGET
#endif
#define LANES_INLINE [[gnu::always_inline]]

namespace spheretrace {

// A vector holds four doubles (AVX2); two vectors are worked in step, so
// that the long chains of dependent operations of two groups of rays
// overlap in the processor.
constexpr int kVectorLanes = 4;
constexpr int kVectorsInStep = 2;
constexpr int kRealLanes = kVectorLanes * kVectorsInStep;

// Whether the lane functions may run: the processor has AVX2, and no test
// has turned them off to compare with the one-by-one way.
bool lanes_in_use();
void set_lanes_in_use(bool on);

// std::bit_cast for vectors, always inlined: a call would pass vectors
// between code compiled with and without AVX, which pass them differently.
template <class To, class From>
LANES_INLINE inline To lane_bits_as(const From& v) {
  return __builtin_bit_cast(To, v);
}

// Which lanes a comparison holds in.
class LaneMask {
 public:
  using Vector = int64_t __attribute__((vector_size(sizeof(int64_t) * kVectorLanes)));

  LaneMask() = default;
  LANES_INLINE bool operator[](int i) const { return v_[i / kVectorLanes][i % kVectorLanes] != 0; }
  LANES_INLINE LaneMask& set(int k, Vector v) {
    v_[k] = v;
    return *this;
  }
  LANES_INLINE friend LaneMask operator|(LaneMask a, LaneMask b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] |= b.v_[k];
    return a;
  }
  LANES_INLINE friend LaneMask operator&(LaneMask a, LaneMask b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] &= b.v_[k];
    return a;
  }
  LANES_INLINE friend LaneMask operator~(LaneMask a) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] = ~a.v_[k];
    return a;
  }
  LANES_INLINE LaneMask& operator|=(LaneMask b) { return *this = *this | b; }

 private:
  Vector v_[kVectorsInStep] = {};
};

class RealLanes {
 public:
  using Vector = double __attribute__((vector_size(sizeof(double) * kVectorLanes)));

  RealLanes() = default;
  // The same real in every lane.
  LANES_INLINE RealLanes(real48 r) {  // NOLINT(google-explicit-constructor)
    for (Vector& v : v_) v = r.value() + Vector{};
  }
  // The whole numbers first, first + 1, ... (picture columns).
  LANES_INLINE static RealLanes counting_from(int first) {
    RealLanes r;
    for (int i = 0; i < kRealLanes; ++i) r.v_[i / kVectorLanes][i % kVectorLanes] = first + i;
    return r;
  }

  LANES_INLINE double lane(int i) const { return v_[i / kVectorLanes][i % kVectorLanes]; }

  LANES_INLINE friend RealLanes operator+(RealLanes a, RealLanes b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] = watched(k, a.v_[k] + b.v_[k]);
    return a;
  }
  LANES_INLINE friend RealLanes operator-(RealLanes a, RealLanes b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] = watched(k, a.v_[k] - b.v_[k]);
    return a;
  }
  LANES_INLINE friend RealLanes operator*(RealLanes a, RealLanes b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] = watched(k, a.v_[k] * b.v_[k]);
    return a;
  }
  LANES_INLINE friend RealLanes operator/(RealLanes a, RealLanes b) {
    for (int k = 0; k < kVectorsInStep; ++k) a.v_[k] = watched(k, a.v_[k] / b.v_[k]);
    return a;
  }
  LANES_INLINE friend RealLanes operator-(RealLanes a) {
    for (Vector& v : a.v_) v = -v;
    return a;
  }
  LANES_INLINE friend LaneMask operator<(RealLanes a, RealLanes b) {
    LaneMask m;
    for (int k = 0; k < kVectorsInStep; ++k) m.set(k, a.v_[k] < b.v_[k]);
    return m;
  }
  LANES_INLINE friend LaneMask operator>=(RealLanes a, RealLanes b) {
    LaneMask m;
    for (int k = 0; k < kVectorsInStep; ++k) m.set(k, a.v_[k] >= b.v_[k]);
    return m;
  }

  LANES_INLINE friend RealLanes sqrt_of(RealLanes x) {
    for (int k = 0; k < kVectorsInStep; ++k) {
      Vector r;
      for (int i = 0; i < kVectorLanes; ++i) r[i] = std::sqrt(x.v_[k][i]);
      x.v_[k] = watched(k, r);
    }
    return x;
  }

  // The lanes noted since the last clear_watch().
  LANES_INLINE static LaneMask watch() {
    LaneMask m;
    for (int k = 0; k < kVectorsInStep; ++k)
      m.set(k, over_[k] | (least_[k] < std::bit_cast<double>(kBitsOf2ToMinus128 - 1)));
    return m;
  }
  LANES_INLINE static void clear_watch() {
    for (int k = 0; k < kVectorsInStep; ++k) {
      least_[k] = Vector{} + HUGE_VAL;
      over_[k] = LaneMask::Vector{};
    }
  }

 private:
  static constexpr int64_t kBitsOf2ToMinus128 = int64_t{1023 - 128} << 52;
  static constexpr int64_t kBitsOf2To127 = int64_t{1023 + 127} << 52;

  // Notes vector k of a result r. The notes are kept apart from the values,
  // so that the checks do not lengthen the chain of operations a ray waits
  // for, and cost a few cheap instructions:
  //  - least_: the least of (the bits of |r|) - 1, read as doubles. A 0
  //    gives the bits of a NaN there, which the minimum passes over; so the
  //    least falls below (the bits of 2^-128) - 1 only for a nonzero
  //    magnitude below 2^-128. (The order of non-negative doubles is that of
  //    their bits.)
  //  - over_: the lanes whose |r| reached 2^127, an infinity or a NaN.
  LANES_INLINE static Vector watched(int k, Vector r) {
    const LaneMask::Vector bits = lane_bits_as<LaneMask::Vector>(r) & INT64_MAX;
    const Vector less_one = lane_bits_as<Vector>(bits - 1);
    least_[k] = less_one < least_[k] ? less_one : least_[k];
    over_[k] |= bits >= kBitsOf2To127;
    return r;
  }

  // One note for all lanes in flight: lane functions are not nested, and
  // the program is single-threaded.
  static inline Vector least_[kVectorsInStep] = {};
  static inline LaneMask::Vector over_[kVectorsInStep] = {};
  Vector v_[kVectorsInStep];
};

struct vec3_lanes {
  RealLanes x, y, z;
};

LANES_INLINE inline vec3_lanes lanes_of(const vec3& v) { return {v.x, v.y, v.z}; }

// The vector operations of arithmetic.h, lane by lane, in the same order.
LANES_INLINE inline void vec_add(const vec3_lanes& a, const vec3_lanes& b, vec3_lanes& c) {
  c.x = a.x + b.x;
  c.y = a.y + b.y;
  c.z = a.z + b.z;
}
LANES_INLINE inline void vec_sub(const vec3_lanes& a, const vec3_lanes& b, vec3_lanes& c) {
  c.x = a.x - b.x;
  c.y = a.y - b.y;
  c.z = a.z - b.z;
}
LANES_INLINE inline void vec_scale(vec3_lanes& v, RealLanes s) {
  v.x = v.x * s;
  v.y = v.y * s;
  v.z = v.z * s;
}
LANES_INLINE inline RealLanes vec_dot(const vec3_lanes& a, const vec3_lanes& b) {
  return (a.x * b.x + a.y * b.y) + a.z * b.z;
}
LANES_INLINE inline RealLanes vec_norm_sq(const vec3_lanes& v) {
  return (v.x * v.x + v.y * v.y) + v.z * v.z;
}

}  // namespace spheretrace
