#pragma once
// The words of a # Scales block: slot indices of a tuning's grid, gathered into
// one `song::Scale` (its `parse` and `serialize`).

#include <cstddef>
#include <expected>
#include <string_view>

#include "ostrel/song/scale.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::multisong {

// An unsigned decimal integer (one optional leading `+`), 0 included.
std::expected<std::size_t, format::ParseError> parse_slot_index(std::string_view word, std::size_t line);

}  // namespace ostrel::track::multisong
