#pragma once
// Clip lines read into a layer's lists of notes and placements.

#include <cstddef>
#include <expected>
#include <string_view>

#include "ostrel/track/format/clips/clip_lines.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/multisong/layer.hpp"
#include "tamsel/text_pool.hpp"

namespace ostrel::track::multisong {

// Reads the line and appends the clip to the end of the layer's list of its
// kind; on failure nothing is appended. Its notes take the pool's copies of their
// sounds' names.
std::expected<format::clips::ClipKind, format::ParseError> add_clip_line(Layer& layer, tamsel::TextPool& sounds,
                                                                         std::string_view line_text,
                                                                         std::size_t line);

}  // namespace ostrel::track::multisong
