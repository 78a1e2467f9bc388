// std::bit_cast for the web build, whose C++ library (Emscripten 3.1.6,
// libc++ 14) lacks it; the compiler's builtin does the same. Given to every
// source of that build with -include, so the code stays as it is.
#pragma once

#include <bit>
#include <type_traits>

namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
