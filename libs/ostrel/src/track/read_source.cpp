/*
 * Reads a source's text and wraps a failure as a section parse error, so callers deal with one
 * error type.
 */
#include "ostrel/track/read_source.hpp"

#include "ostrel/track/format/source.hpp"

namespace ostrel::track {

std::expected<std::string, quillet::ParseError> read_source(const std::filesystem::path& path) {
  auto text = format::source::read_source(path);
  if (!text) return std::unexpected(quillet::ParseError::Section{quillet::AnyError(std::move(text.error()))});
  return std::move(*text);
}

}  // namespace ostrel::track
