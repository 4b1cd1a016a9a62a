/*
 * Reads a song position from one word as a beat or a marker name, writes it back as text, and
 * finds its beat among given markers.
 */
#include "ostrel/track/multisong/marker.hpp"

#include <algorithm>

#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"

namespace ostrel::track::multisong {

SongPosition SongPosition::from(std::string_view token) {
  // The number is tried first: `16` is beat 16 and `drop` a marker name, stored without checking
  // that such a marker exists.
  if (const auto beat = format::read_float(token)) return {Beat{*beat}};
  return {Marker{std::string(token)}};
}

std::string SongPosition::text() const {
  if (const auto* beat = std::get_if<Beat>(&at)) return format::plain_float(beat->beat);
  return std::get<Marker>(at).name;
}

std::optional<float> SongPosition::beat_in(std::span<const multisong::Marker> markers) const {
  if (const auto* beat = std::get_if<Beat>(&at)) return beat->beat;
  const auto found = std::ranges::find(markers, std::get<Marker>(at).name, &multisong::Marker::name);
  if (found == markers.end()) return std::nullopt;
  return found->beat;
}

}  // namespace ostrel::track::multisong
