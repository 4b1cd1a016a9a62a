#include "content_end.hpp"

#include <cstddef>
#include <vector>

namespace ostrel::track::player::detail {
namespace {

float notes_end(std::span<const song::Note> notes) {
  float end = 0.0f;
  for (const song::Note& note : notes) end = later(end, note.start + note.duration());
  return end;
}

// Following placements through layers that place each other can take a number of
// chains that grows with the factorial of the layers on a loop. Past this many
// entered placements, the chains not yet followed count no further content; a
// document without loops enters each layer at most once, far below it.
constexpr std::size_t max_entered_placements = std::size_t{1} << 18;

// One layer on the chain being followed.
struct Frame {
  const multisong::Layer* layer;
  std::size_t next_placement = 0;
  float end = 0.0f;
  // Set when a placement was left out because of the chain, so the end holds for this
  // chain only and is not remembered.
  bool chain_bound = false;
};

class Walk {
 public:
  Walk(const ContentIndex& index, std::span<const std::string> visiting) : index_(index) {
    for (const std::string& name : visiting) ++on_chain_[name];
  }

  float run(const multisong::Layer& root) {
    frames_.push_back(Frame{&root, 0, own_end(root)});
    while (true) {
      Frame& top = frames_.back();
      if (top.next_placement < top.layer->subtracks.size()) {
        step_into(top);
        continue;
      }
      const Frame finished = top;
      frames_.pop_back();
      if (!finished.chain_bound) settled_.emplace(finished.layer, finished.end);
      if (frames_.empty()) return finished.end;
      step_out(frames_.back(), finished);
    }
  }

 private:
  // Takes the frame's next placement: counts it at once, leaves it out, or enters it.
  void step_into(Frame& frame) {
    const song::SubtrackInstance& placement = frame.layer->subtracks[frame.next_placement];
    if (on_chain_.contains(placement.layer)) {
      frame.chain_bound = true;
      ++frame.next_placement;
      return;
    }
    const multisong::Layer* placed = index_.layer(placement.layer);
    if (placed == nullptr) {
      ++frame.next_placement;
      return;
    }
    if (const auto known = settled_.find(placed); known != settled_.end()) {
      frame.end = later(frame.end, placement.start + known->second);
      ++frame.next_placement;
      return;
    }
    if (entered_ == max_entered_placements) {
      frame.chain_bound = true;
      ++frame.next_placement;
      return;
    }
    ++entered_;
    ++on_chain_[placement.layer];
    const float placed_own_end = own_end(*placed);
    frames_.push_back(Frame{placed, 0, placed_own_end});
  }

  // Counts a finished placed layer in the frame that placed it.
  void step_out(Frame& frame, const Frame& finished) {
    const song::SubtrackInstance& placement = frame.layer->subtracks[frame.next_placement];
    frame.end = later(frame.end, placement.start + finished.end);
    frame.chain_bound = frame.chain_bound || finished.chain_bound;
    if (const auto entry = on_chain_.find(placement.layer); --entry->second == 0) on_chain_.erase(entry);
    ++frame.next_placement;
  }

  // Notes and motif placements of the layer itself.
  float own_end(const multisong::Layer& layer) {
    if (const auto known = own_ends_.find(&layer); known != own_ends_.end()) return known->second;
    float end = notes_end(layer.notes);
    for (const song::MotifInstance& placement : layer.motifs) {
      end = later(end, placement.start + index_.motif_end(placement.motif));
    }
    own_ends_.emplace(&layer, end);
    return end;
  }

  const ContentIndex& index_;
  std::unordered_map<std::string_view, std::size_t> on_chain_;
  std::unordered_map<const multisong::Layer*, float> settled_;
  std::unordered_map<const multisong::Layer*, float> own_ends_;
  std::vector<Frame> frames_;
  std::size_t entered_ = 0;
};

}  // namespace

ContentIndex::ContentIndex(const quillet::SectionList<multisong::Layer>& layers,
                           const quillet::SectionList<multisong::Motif>& motifs) {
  for (const auto& item : layers.items) layers_.emplace(item.name, &item.value);
  for (const auto& item : motifs.items) {
    if (!motif_ends_.contains(item.name)) motif_ends_.emplace(item.name, notes_end(item.value.notes));
  }
}

const multisong::Layer* ContentIndex::layer(std::string_view name) const {
  const auto found = layers_.find(name);
  return found == layers_.end() ? nullptr : found->second;
}

float ContentIndex::motif_end(std::string_view name) const {
  const auto found = motif_ends_.find(name);
  return found == motif_ends_.end() ? 0.0f : found->second;
}

float content_end(const ContentIndex& index, const multisong::Layer& layer, std::span<const std::string> visiting) {
  return Walk(index, visiting).run(layer);
}

}  // namespace ostrel::track::player::detail
