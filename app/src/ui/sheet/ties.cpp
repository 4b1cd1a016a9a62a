/*
 * Ties legato notes to a note of the same sound and layer that ends by the time they start.
 * Endings are grouped by sound and sorted once per layer, then bisected for each legato note. The
 * cache hashes the notes on every call and searches again only when the hash differs.
 */
#include "tavrin/ui/sheet/ties.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <string_view>

namespace tavrin::ui::sheet {

namespace {

using Layer = ostrel::track::multisong::Layer;

// With a start of 4.0, an end of 4.0005 still counts as reached and 4.002 does not.
constexpr float tie_slack = 0.001f;
constexpr std::uint64_t mix_prime = 1099511628211ull;

struct Ending {
  float end = 0.0f;
  std::size_t note = 0;
};

void mix(std::uint64_t& hash, std::uint64_t value) { hash = (hash ^ value) * mix_prime; }

// The length follows the characters so that "ab", "c" and "a", "bc" feed the hash different
// sequences.
void mix_text(std::uint64_t& hash, std::string_view text) {
  for (const char c : text) mix(hash, static_cast<std::uint8_t>(c));
  mix(hash, text.size());
}

// Must take in every note field that find_ties reads, or the cache would return stale ties.
std::uint64_t fingerprint_of(std::span<const Layer> layers) {
  std::uint64_t hash = 14695981039346656037ull;
  mix(hash, layers.size());
  for (const Layer& layer : layers) {
    mix(hash, layer.notes.size());
    for (const auto& note : layer.notes) {
      mix(hash, std::bit_cast<std::uint32_t>(note.start));
      mix(hash, std::bit_cast<std::uint32_t>(note.duration()));
      mix(hash, note.legato() ? 1 : 0);
      mix_text(hash, note.sound);
    }
  }
  return hash;
}

// The notes of each sound of a layer by end, equal ends in list order; notes whose
// end is no number cannot be tied from.
std::map<std::string_view, std::vector<Ending>> endings_by_sound(const Layer& layer) {
  std::map<std::string_view, std::vector<Ending>> endings;
  for (std::size_t i = 0; i < layer.notes.size(); ++i) {
    const float end = layer.notes[i].start + layer.notes[i].duration();
    // A NaN would break the ordering that the sort and the later bisection rely on.
    if (!std::isnan(end)) endings[layer.notes[i].sound].push_back({end, i});
  }
  for (auto& [sound, list] : endings) {
    std::ranges::stable_sort(list, [](const Ending& a, const Ending& b) { return a.end < b.end; });
  }
  return endings;
}

void layer_ties(const Layer& layer, std::size_t index, std::vector<Tie>& out) {
  if (std::ranges::none_of(layer.notes, [](const auto& note) { return note.legato(); })) return;
  const auto endings = endings_by_sound(layer);
  for (std::size_t q = 0; q < layer.notes.size(); ++q) {
    const auto& note = layer.notes[q];
    if (!note.legato()) continue;
    const auto list = endings.find(note.sound);
    if (list == endings.end()) continue;
    const float latest = note.start + tie_slack;
    // The latest ending wins, however long the gap: for a start of 4 and ends 1, 3 and 5, the tie
    // comes from 3. Among equal ends it is the one later in the list.
    const auto past = std::ranges::partition_point(list->second, [&](const Ending& e) { return e.end <= latest; });
    if (past == list->second.begin()) continue;
    out.push_back({index, std::prev(past)->note, q});
  }
}

}  // namespace

std::vector<Tie> find_ties(std::span<const Layer> layers) {
  std::vector<Tie> ties;
  for (std::size_t l = 0; l < layers.size(); ++l) layer_ties(layers[l], l, ties);
  return ties;
}

// The reference is to the cache's own vector, which a later call with changed notes overwrites.
const std::vector<Tie>& TieCache::ties(std::span<const Layer> layers) {
  const std::uint64_t now = fingerprint_of(layers);
  if (!filled_ || now != fingerprint_) {
    ties_ = find_ties(layers);
    fingerprint_ = now;
    filled_ = true;
  }
  return ties_;
}

}  // namespace tavrin::ui::sheet
