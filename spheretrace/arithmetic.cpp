#include "spheretrace/arithmetic.h"

#include "foundation/runtime.h"

namespace spheretrace {

namespace detail {

double out_of_range(double r, const char* operation) {
  const uint32_t e = static_cast<uint32_t>(std::bit_cast<uint64_t>(r) >> 52) & 0x7ff;
  if (e < kMinExponent) return 0.0;  // underflow (or zero): quietly 0, never -0
  dospc::runtime_error(dospc::rte::kRealOverflow, operation);
}

void division_by_zero() { dospc::runtime_error(dospc::rte::kDivisionByZero, "real division"); }

void invalid_operation(const char* operation) {
  dospc::runtime_error(dospc::rte::kInvalidFloatOp, operation);
}

}  // namespace detail

namespace {

constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo39 = 549755813888.0;

// The value's own magnitude decides (-2147483647.6 rounds to -2^31 and
// stands); a whole number that still does not fit, 2^31 rounded up from just
// below, stops too.
int32_t to_int32(double value, double whole, const char* operation) {
  if (!(std::fabs(value) < kTwoTo31) || !(whole < kTwoTo31)) detail::invalid_operation(operation);
  return static_cast<int32_t>(whole);
}

}  // namespace

int32_t trunc_of(real48 x) {
  return to_int32(x.value(), std::trunc(x.value()), "real to integer (Trunc)");
}

// std::round rounds halves away from zero, as Round does.
int32_t round_of(real48 x) {
  return to_int32(x.value(), std::round(x.value()), "real to integer (Round)");
}

real48 tan_of(real48 x) {
  const real48 c(std::cos(x.value()));
  const real48 s(std::sin(x.value()));
  return s / c;
}

real48 real48::from_bytes(const std::array<uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return real48();
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
  const bool negative = (fraction >> 39) & 1;
  fraction &= (uint64_t{1} << 39) - 1;
  const double magnitude =
      std::ldexp(1.0 + static_cast<double>(fraction) / kTwoTo39, int{bytes[0]} - 129);
  return real48(negative ? -magnitude : magnitude);
}

std::array<uint8_t, 6> real48::to_bytes() const {
  std::array<uint8_t, 6> bytes{};
  if (v_ == 0) return bytes;
  int exponent = 0;
  const double m = std::frexp(std::fabs(v_), &exponent);  // |v| = m * 2^exponent, m in [0.5, 1)
  // |v| = 2^(e - 129) * (1 + f / 2^39) with 2m = 1 + f / 2^39.
  int e = exponent + 128;
  uint64_t fraction = static_cast<uint64_t>(std::nearbyint((2 * m - 1) * kTwoTo39));
  if (fraction >> 39) {  // rounded up to the next power of two
    fraction = 0;
    ++e;
  }
  if (e > 255) detail::out_of_range(HUGE_VAL, "real conversion");
  if (e < 1) return bytes;
  if (v_ < 0) fraction |= uint64_t{1} << 39;
  bytes[0] = static_cast<uint8_t>(e);
  for (int i = 1; i <= 5; ++i) bytes[i] = static_cast<uint8_t>(fraction >> (8 * (i - 1)));
  return bytes;
}

}  // namespace spheretrace
