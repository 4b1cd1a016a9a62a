#pragma once
// The sheet's colours of names: a sound on a layer and a placed motif or layer each
// get a hue from the FNV-1a hash of the name, so one name keeps its colour.

#include <cstdint>
#include <string_view>

namespace tavrin::ui::sheet::draw {

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  Rgba with_alpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Rgba&) const = default;
};

// 32-bit FNV-1a of the bytes; the empty text hashes to the offset basis.
std::uint32_t fnv1a(std::string_view text);

// The colour of a sound's notes on a layer: the same sound differs on each layer.
Rgba note_color(std::uint64_t layer, std::string_view sound);
// The colour of a placement's notes.
Rgba motif_color(std::string_view name);

}  // namespace tavrin::ui::sheet::draw
