#pragma once
// The `@` directives of a layer block: volume, pan and cutoff (fixed or bound
// to a song param), effects, tuning, scale, root, mute, solo and loop.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/multisong/layer.hpp"

namespace ostrel::track::multisong {

// Applies one directive: the keyword without its `@` and the trimmed rest.
// On failure the layer is unchanged and the error is a `Line` error at `line`.
std::expected<void, format::ParseError> apply_layer_directive(Layer& layer, std::string_view keyword,
                                                              std::string_view rest, std::size_t line);

// Every directive that is not at its default, on one line without a line
// feed; empty when all are at their defaults.
std::string layer_directives(const Layer& layer);

}  // namespace ostrel::track::multisong
