/*
 * Counts by walking the layers depth first on an explicit stack: a layer's own notes and motifs
 * are added when it is opened, then its subtracks are entered one by one. The total and the number
 * of placements run across the whole walk, so a `Count` serves one run. Any step that returns
 * false ends it, and the total so far is the answer whatever the reason.
 */
#include "flatten_count.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "ostrel/track/player/flatten.hpp"

namespace ostrel::track::player::flatten {
namespace {

// How many of `count` notes a placement with these changes places: those in its
// trim that its first override of the same index does not skip.
std::size_t placed_count(std::size_t count, std::span<const song::NoteOverride> overrides,
                         const std::optional<song::TrimRange>& trim) {
  std::uint64_t from = 0;
  std::uint64_t end = count;
  if (trim) {
    from = std::min<std::uint64_t>(trim->from, count);
    // Taking the minimum before adding keeps the sum from overflowing. With 10 notes and a trim
    // from 8 for 5, this gives 8 to 10, two notes; a trim starting past the end gives none.
    end = from + std::min<std::uint64_t>(trim->count, count - from);
  }
  std::set<std::uint64_t> seen;
  std::size_t skipped = 0;
  for (const song::NoteOverride& change : overrides) {
    // The insert runs first, so a later override of the same index is ignored even when the first
    // does not skip. Skips outside the trim are left out, so the subtraction below cannot wrap.
    if (seen.insert(change.index).second && change.skip && change.index >= from && change.index < end) ++skipped;
  }
  return static_cast<std::size_t>(end - from) - skipped;
}

class Count {
 public:
  Count(const bank::SoundBank& bank, std::size_t limit) : bank_(bank), limit_(limit) {}

  // The notes counted until the limit is passed or the count stops for another reason.
  std::size_t notes(const multisong::Layer& root) {
    if (!add_layer(root, {}, std::nullopt)) return total_;
    while (!stack_.empty()) {
      Open& top = stack_.back();
      if (top.next_subtrack == top.layer->subtracks.size()) {
        stack_.pop_back();
        continue;
      }
      // The index advances before the subtrack is entered, because opening a layer may reallocate
      // the stack and leave `top` dangling.
      const song::SubtrackInstance& instance = top.layer->subtracks[top.next_subtrack++];
      if (!enter_subtrack(instance)) return total_;
    }
    return total_;
  }

 private:
  struct Open {
    const multisong::Layer* layer;
    std::size_t next_subtrack = 0;
  };

  bool passed() const { return total_ > limit_; }

  bool enter_subtrack(const song::SubtrackInstance& instance) {
    if (++placements_ > max_visited_placements) return false;
    // The stack holds just the layers still open, so a layer placed twice side by side is counted
    // twice, while one placed inside itself stops the count.
    const bool cyclic = std::ranges::any_of(stack_, [&](const Open& open) { return open.layer->name == instance.layer; });
    const multisong::Layer* placed = bank_.layer(instance.layer);
    if (cyclic || placed == nullptr) return false;
    return add_layer(*placed, instance.overrides, instance.trim);
  }

  // Adds the layer's own notes and motif placements and opens it for its subtracks.
  bool add_layer(const multisong::Layer& layer, std::span<const song::NoteOverride> overrides,
                 const std::optional<song::TrimRange>& trim) {
    total_ += placed_count(layer.notes.size(), overrides, trim);
    for (const song::MotifInstance& instance : layer.motifs) {
      const std::vector<song::Note>* notes = bank_.motif(instance.motif);
      // Motifs and subtracks share this counter, which bounds the walk even when placements add no
      // notes.
      if (++placements_ > max_visited_placements || notes == nullptr) return false;
      total_ += placed_count(notes->size(), instance.overrides, instance.trim);
      if (passed()) return false;
    }
    if (passed()) return false;
    stack_.push_back({&layer});
    return true;
  }

  const bank::SoundBank& bank_;
  std::size_t limit_;
  std::size_t total_ = 0;
  std::size_t placements_ = 0;
  std::vector<Open> stack_;
};

}  // namespace

std::size_t count_expanded(const multisong::Layer& layer, const bank::SoundBank& bank, std::size_t limit) {
  return Count(bank, limit).notes(layer);
}

}  // namespace ostrel::track::player::flatten
