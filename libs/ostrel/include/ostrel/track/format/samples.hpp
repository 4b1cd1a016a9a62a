#pragma once
// The `@` directives of a # Samples block, read into a `song::Sample` and
// written back with every default left out.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "ostrel/song/sample.hpp"
#include "ostrel/track/format/parse_error.hpp"

namespace ostrel::track::format {

// One directive: the keyword without its `@` and the trimmed rest of the line.
std::expected<void, ParseError> apply_sample_directive(song::Sample& sample, std::string_view keyword,
                                                       std::string_view rest, std::size_t line);

// The `<start>..<end>` word of `@loop`.
std::expected<song::SampleLoop, ParseError> parse_sample_loop(std::string_view word, std::size_t line);

// The block body, every line ended by a line feed.
std::string format_sample(const song::Sample& sample);

}  // namespace ostrel::track::format
