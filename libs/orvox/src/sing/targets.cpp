/*
 * Builds a target for each note, then lets silent and unvoiced notes borrow from the notes beside
 * them.
 */
#include "orvox/sing/targets.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace orvox::sing {
namespace {

// Prefers the following note, and falls back to the one before.
std::optional<std::size_t> voiced_neighbour(const std::vector<Target>& all, std::size_t i) {
  if (i + 1 < all.size() && all[i + 1].blend.voicing > 0.0f) return i + 1;
  if (i > 0 && all[i - 1].blend.voicing > 0.0f) return i - 1;
  return std::nullopt;
}

}  // namespace

std::vector<Target> targets(std::span<const Note> notes, float formant_shift) {
  std::vector<Target> own;
  own.reserve(notes.size());
  for (const Note& note : notes) {
    const Blend blend = Blend::of(note.phoneme, formant_shift);
    own.push_back({blend, blend.voicing});
  }
  // Voicing is read from `own` and written to `lent`, so a loan reaches only the adjacent note and
  // does not run along a row of silent ones. The own_voicing field keeps the value from before the
  // loan.
  std::vector<Target> lent = own;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (own[i].blend.amplitude != 0.0f) continue;
    float& voicing = lent[i].blend.voicing;
    if (i > 0) voicing = std::max(voicing, own[i - 1].blend.voicing);
    if (i + 1 < own.size()) voicing = std::max(voicing, own[i + 1].blend.voicing);
  }
  const std::vector<Target> voiced = lent;
  for (std::size_t i = 0; i < voiced.size(); ++i) {
    if (voiced[i].blend.voicing != 0.0f) continue;
    // Gives a note that is still unvoiced its neighbour's original formants.
    if (const auto from = voiced_neighbour(voiced, i)) lent[i].blend.formants = own[*from].blend.formants;
  }
  return lent;
}

}  // namespace orvox::sing
