// Input handed over in pieces, as a stream reader gets it from its reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dospc::testing {

// Hands the bytes to take in pieces of the given size (at least 1; the last
// piece may be shorter).
template <class F>
void in_pieces(std::span<const uint8_t> bytes, std::size_t piece, F&& take) {
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    take(bytes.subspan(at, std::min(piece, bytes.size() - at)));
}

template <class F>
void in_pieces(std::string_view text, std::size_t piece, F&& take) {
  for (std::size_t at = 0; at < text.size(); at += piece) take(text.substr(at, piece));
}

}  // namespace dospc::testing
