#pragma once
// Converting documents whose tunings list only the ratios a piece uses: each
// such tuning becomes the full equal grid, a scale of its name selects the
// old ratios, and every pitch that counted its slots is rewritten as a grid slot.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/track/multisong/sections.hpp"

namespace ostrel::track::upgrade {

// Motif name to the distinct tunings it is placed under (a placement's own
// tuning, else its layer's, else none), in the order first met.
std::map<std::string, std::vector<std::optional<std::string>>> motif_tunings(
    const multisong::TrackSections& sections);

// Motif name to the first named tuning it is placed under.
std::map<std::string, std::string> motif_placement_tunings(const multisong::TrackSections& sections);

// Converts every tuning that splits into a grid of `grid_size` slots per
// octave and a scale, with everything that plays in it; returns the converted
// tunings' names in tuning order. When none splits nothing changes.
std::vector<std::string> upgrade_scale_tunings(multisong::TrackSections& sections, std::size_t grid_size);

}  // namespace ostrel::track::upgrade
