// The number type of the ray tracer and the few operations its geometry is
// written with.
//
// real48 is the 6-byte real of the original machine: 39 fraction bits, a
// binary exponent biased by 129, range 2^-128 to just under 2^127. Values are
// held in a double, which has more range and precision; every operation
// checks only what can fail, so the checks stay cheap in the pixel loops:
//   - a sum, difference, product or quotient beyond the range stops with
//     run-time error 205, one below the smallest positive value becomes 0;
//   - division by exactly 0 stops with 200;
//   - the square root of a negative number, and Trunc or Round of a value of
//     magnitude 2^31 or more, stop with 207.
//
// vec3 is a point or direction of three reals. Each vector operation works
// component by component, x then y then z, each component reading only the
// same component of its operands, so the result may alias an operand.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>

namespace spheretrace {

namespace detail {
// Handles a result outside the normal range: 0 for an underflow (and for
// zero itself); stops with 205 for an overflow, naming the operation.
double out_of_range(double r, const char* operation);
[[noreturn]] void division_by_zero();
[[noreturn]] void invalid_operation(const char* operation);

// Biased double exponents of 2^-128 (the smallest real48) and of 2^126 (the
// largest real48 lies below 2^127).
constexpr uint32_t kMinExponent = 1023 - 128;
constexpr uint32_t kMaxExponent = 1023 + 126;

inline double checked(double r, const char* operation) {
  const uint32_t e = static_cast<uint32_t>(std::bit_cast<uint64_t>(r) >> 52) & 0x7ff;
  // One unsigned comparison covers zero, underflow, overflow, inf and NaN.
  if (e - kMinExponent > kMaxExponent - kMinExponent) [[unlikely]]
    return out_of_range(r, operation);
  return r;
}
}  // namespace detail

class real48 {
 public:
  constexpr real48() = default;
  // Float: an integer, exact. Implicit, as integers widen to reals in the
  // formulas; a double never takes this road (it would be truncated).
  template <std::integral I>
  constexpr real48(I i) : v_(static_cast<double>(i)) {}  // NOLINT(google-explicit-constructor)
  // A constant of the program or an already checked value.
  constexpr explicit real48(double v) : v_(v) {}

  // A number read from outside: an underflow becomes 0, an overflow stops
  // with 205.
  static real48 of(double v) { return real48(detail::checked(v, "real conversion")); }
  // The value exactly as stored in the 6 bytes, least significant first.
  static real48 from_bytes(const std::array<uint8_t, 6>& bytes);
  // The 6 bytes of the value, rounded to 39 fraction bits (ties to even).
  std::array<uint8_t, 6> to_bytes() const;

  constexpr double value() const { return v_; }

  friend real48 operator+(real48 a, real48 b) {
    return real48(detail::checked(a.v_ + b.v_, "real addition"));
  }
  friend real48 operator-(real48 a, real48 b) {
    return real48(detail::checked(a.v_ - b.v_, "real subtraction"));
  }
  friend real48 operator*(real48 a, real48 b) {
    return real48(detail::checked(a.v_ * b.v_, "real multiplication"));
  }
  friend real48 operator/(real48 a, real48 b) {
    if (b.v_ == 0) [[unlikely]] detail::division_by_zero();
    return real48(detail::checked(a.v_ / b.v_, "real division"));
  }
  friend constexpr real48 operator-(real48 a) { return real48(-a.v_); }
  friend constexpr bool operator==(real48 a, real48 b) { return a.v_ == b.v_; }
  friend constexpr std::partial_ordering operator<=>(real48 a, real48 b) { return a.v_ <=> b.v_; }

 private:
  double v_ = 0;
};

// Square root; a negative argument stops with 207.
inline real48 sqrt_of(real48 x) {
  if (x.value() < 0) [[unlikely]] detail::invalid_operation("square root");
  return real48(std::sqrt(x.value()));
}

// Trunc: toward zero. Round: to the nearest, halves away from zero. Both stop
// with 207 when the result's magnitude is 2^31 or more. Where the program
// keeps the result in 16 bits it takes the low 16 bits (static_cast).
int32_t trunc_of(real48 x);
int32_t round_of(real48 x);

// sin x / cos x, the cosine computed first; a cosine of exactly 0 stops with
// 200.
real48 tan_of(real48 x);

// -1, 0 or 1 by the sign of i.
constexpr int16_t sign_of(int16_t i) { return i < 0 ? -1 : (i > 0 ? 1 : 0); }

// 0 when b = 0 (a is then not looked at), -sqrt(a) when b < 0, sqrt(a) when
// b > 0: the square root carrying the sign of a quadratic's leading
// coefficient, so that (b - s) / a is always the smaller root.
inline real48 signed_sqrt(real48 a, real48 b) {
  if (b == 0) return real48();
  const real48 s = sqrt_of(a);
  return b < 0 ? -s : s;
}

// A real as a screen coordinate: clamped to +-32767, then the next lower
// integer for negative values (one less for whole negative numbers: -2.0
// gives -3) and the truncated value otherwise.
inline int16_t to_screen_int(real48 x) {
  const double v = x.value();
  if (v > 32767.0) return 32767;
  if (v < -32767.0) return -32767;
  if (v < 0) return static_cast<int16_t>(static_cast<int32_t>(v) - 1);
  return static_cast<int16_t>(static_cast<int32_t>(v));
}

struct vec3 {
  real48 x, y, z;
};

// c := a + b.
inline void vec_add(const vec3& a, const vec3& b, vec3& c) {
  c.x = a.x + b.x;
  c.y = a.y + b.y;
  c.z = a.z + b.z;
}
// c := a - b.
inline void vec_sub(const vec3& a, const vec3& b, vec3& c) {
  c.x = a.x - b.x;
  c.y = a.y - b.y;
  c.z = a.z - b.z;
}
// v := v * s.
inline void vec_scale(vec3& v, real48 s) {
  v.x = v.x * s;
  v.y = v.y * s;
  v.z = v.z * s;
}
// (a.x * b.x + a.y * b.y) + a.z * b.z.
inline real48 vec_dot(const vec3& a, const vec3& b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
// (v.x^2 + v.y^2) + v.z^2.
inline real48 vec_norm_sq(const vec3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

}  // namespace spheretrace
