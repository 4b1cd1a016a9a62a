#pragma once
// The lines of a # Tunings block: `equal <n>`, `period <ratio>` and lines of
// ratios, which accumulate into one `song::Tuning` (its `parse` and `serialize`).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "ostrel/song/tuning.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::multisong {

// The largest step count of an `equal` line. Beyond it the ratio list would
// take more memory than any tuning needs; such a line fails instead.
inline constexpr std::uint64_t max_equal_steps = 1u << 16;

// One trimmed line applied to the tuning being built; on failure the tuning is unchanged.
std::expected<void, format::ParseError> apply_tuning_line(std::string_view line, song::Tuning& tuning,
                                                          std::size_t line_number);

// n when the tuning is n (at least 2) equal steps per octave, each ratio within
// 1e-5 of 2^(i/n) relative; none otherwise.
std::optional<std::size_t> equal_steps(const song::Tuning& tuning);

}  // namespace ostrel::track::multisong
