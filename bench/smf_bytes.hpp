#pragma once
// The byte forms of a Standard MIDI File that the benchmarks' generated files use:
// big-endian numbers, variable-length quantities and chunks.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavrin::bench {

using Bytes = std::vector<std::uint8_t>;

inline void put_big_endian(Bytes& out, std::uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void put_variable_length(Bytes& out, std::uint32_t value) {
  for (int shift = 21; shift > 0; shift -= 7) {
    if (value >> shift) out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
  }
  out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

inline void put_chunk(Bytes& out, std::string_view type, const Bytes& body) {
  out.insert(out.end(), type.begin(), type.end());
  put_big_endian(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace tavrin::bench
