#pragma once
// The text of an import source as the document library reports its errors.

#include <expected>
#include <filesystem>
#include <string>

#include "quillet/parse_error.hpp"

namespace ostrel::track {

// `format::source::read_source`, its error held as a `quillet::ParseError::Section`
// that shows the track error's text.
std::expected<std::string, quillet::ParseError> read_source(const std::filesystem::path& path);

}  // namespace ostrel::track
