/*
 * Rejects text placed in a track document where it would have no effect. One check looks for `@`
 * directives in the document's own preamble, the other for text between a section heading and its
 * first block. Both leave the document unchanged and stop at the first offending line, which they
 * report through fail.
 */
#include "ostrel/track/multisong/checks.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/track/format/concat.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "tamsel/unicode.hpp"

namespace ostrel::track::multisong {
namespace {

using format::concat;

// The error is given no section (nullopt). Returning std::unexpected lets both checks return the
// result directly.
std::unexpected<quillet::ParseError> fail(format::ParseError error) {
  return std::unexpected(quillet::ParseError::from_section_maybe_at(std::nullopt, std::move(error)));
}

// The first word after the `@`, empty for a lone `@`.
std::string_view directive_word(std::string_view directive_line) {
  // substr(1) needs a line of at least one character, which the caller ensures by testing for `@`
  // first. The returned view points into that line, not into the local vector.
  const std::vector<std::string_view> words = tamsel::split_white_space(directive_line.substr(1));
  return words.empty() ? std::string_view() : words.front();
}

// The name of a sound in the one-line syntax of older files (`koto: triangle 0.7`),
// when the line has that shape.
std::optional<std::string_view> old_sound_name(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view name = line.substr(0, colon);
  const std::vector<std::string_view> words = tamsel::split_white_space(name);
  // One word as long as the whole name means no white space in or around it: `koto: triangle 0.7`
  // gives `koto`, while `my koto: x` has two words and `koto : x` compares 4 characters with 5.
  if (words.size() != 1 || words.front().size() != name.size()) return std::nullopt;
  return name;
}

std::string preamble_hint(std::string_view line, std::string_view heading) {
  if (heading == "Sounds") {
    if (const auto name = old_sound_name(line)) {
      return concat({"the pre-0.20 one-line sound syntax was replaced by a '## ", *name,
                     "' block, one harmonic per line and every setting as its own '@' directive"});
    }
  }
  return concat({"move it into a '## <name>' block under '# ", heading, "'"});
}

}  // namespace

std::expected<void, quillet::ParseError> check_meta_directives(const TrackDocument& document) {
  std::size_t number = 0;
  for (const std::string_view preamble_line : document.preamble) {
    // Blank and passed-over lines count too, so the number in the error is the line's place in the
    // preamble, from 1.
    ++number;
    const std::string_view line = tamsel::trim(preamble_line);
    if (!line.starts_with('@')) continue;
    const std::string_view word = directive_word(line);
    if (word == "import") continue;
    return fail(format::err(number, concat({"'@", word,
                                               "' outside a song block does nothing: only '@import' is a "
                                               "document-level directive, a song header belongs in a "
                                               "'## <name>' block under '# Songs'"})));
  }
  return {};
}

std::expected<void, quillet::ParseError> check_section_preambles(const TrackDocument& document) {
  std::expected<void, quillet::ParseError> checked;
  TrackSections::visit_lists([&](auto member, std::string_view heading) {
    // The visitor returns nothing and so cannot end the visit; this test keeps a later section
    // from replacing the first error.
    if (!checked) return;
    for (const std::string_view preamble_line : (document.sections.*member).preamble) {
      const std::string_view line = tamsel::trim(preamble_line);
      if (line.empty()) continue;
      checked = fail(format::document_err(concat({"'", line, "' sits before the first block of '# ", heading,
                                                  "', where nothing reads it: ", preamble_hint(line, heading)})));
      return;
    }
  });
  return checked;
}

}  // namespace ostrel::track::multisong
