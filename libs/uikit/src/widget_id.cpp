/*
 * Hashes id texts with FNV-1a and combines ids by hashing their eight bytes in sequence. The
 * results are 32 bits wide, so different texts can collide.
 */
#include "uikit/widget_id.hpp"

namespace uikit {

namespace {

constexpr std::uint32_t fnv_offset = 2166136261u;
constexpr std::uint32_t fnv_prime = 16777619u;

// Reads unsigned bytes, so those above 0x7F are not sign-extended into the upper bits of the hash.
std::uint32_t fnv1a(std::uint32_t hash, const unsigned char* bytes, std::size_t size) {
  for (std::size_t index = 0; index < size; ++index) {
    hash ^= bytes[index];
    hash *= fnv_prime;
  }
  return hash;
}

// Order matters: a.with(b) differs from b.with(a).
std::uint32_t mix(std::uint32_t first, std::uint32_t second) {
  // Shifts fix the byte order, so an id is the same on any machine.
  const unsigned char bytes[8] = {
      static_cast<unsigned char>(first), static_cast<unsigned char>(first >> 8),
      static_cast<unsigned char>(first >> 16), static_cast<unsigned char>(first >> 24),
      static_cast<unsigned char>(second), static_cast<unsigned char>(second >> 8),
      static_cast<unsigned char>(second >> 16), static_cast<unsigned char>(second >> 24)};
  return fnv1a(fnv_offset, bytes, sizeof bytes);
}

}  // namespace

WidgetId WidgetId::of(std::string_view text) {
  return {fnv1a(fnv_offset, reinterpret_cast<const unsigned char*>(text.data()), text.size())};
}

WidgetId WidgetId::with(WidgetId part) const { return {mix(value, part.value)}; }

WidgetId WidgetId::with(std::uint64_t number) const {
  // The low half goes first, then the high half, so numbers above 32 bits still use all their
  // bits.
  return with(WidgetId{mix(static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(number >> 32))});
}

}  // namespace uikit
