#pragma once
// Where the written content of a layer ends, its motif and subtrack placements
// included, over a document's layers and motifs found by name.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ostrel/track/multisong/layer.hpp"
#include "ostrel/track/multisong/motif.hpp"
#include "quillet/section_list.hpp"

namespace ostrel::track::player::detail {

// The larger of the two; a NaN candidate leaves the running value as it was.
inline float later(float running, float candidate) { return candidate > running ? candidate : running; }

// The first layer of each name and the end of the first motif of each name.
class ContentIndex {
 public:
  ContentIndex(const quillet::SectionList<multisong::Layer>& layers,
               const quillet::SectionList<multisong::Motif>& motifs);

  const multisong::Layer* layer(std::string_view name) const;
  // 0 for a motif that is not there or has no notes.
  float motif_end(std::string_view name) const;

 private:
  std::unordered_map<std::string_view, const multisong::Layer*> layers_;
  std::unordered_map<std::string_view, float> motif_ends_;
};

// The latest end beat of the layer's notes and placements, from 0. A subtrack
// placement is left out when its layer is missing or its name is in `visiting` or
// already on the chain of placements being followed.
float content_end(const ContentIndex& index, const multisong::Layer& layer, std::span<const std::string> visiting);

}  // namespace ostrel::track::player::detail
