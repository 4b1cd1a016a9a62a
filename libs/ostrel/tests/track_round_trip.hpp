#pragma once
// The whole document reader as the editor runs it, and the check that a
// document it reads is written to a text that reads back to the same values
// and writes the same text again. Shared by the tests and the fuzz target, so
// it uses no test framework.

#include <expected>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/track/multisong/checks.hpp"
#include "ostrel/track/multisong/sections.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::testing {

// Reading, then the two checks, the first failure ending it.
inline std::expected<track::multisong::TrackDocument, quillet::ParseError> read_track(std::string_view text) {
  auto document = track::multisong::TrackDocument::parse_with(text, false);
  if (!document) return document;
  if (auto checked = track::multisong::check_meta_directives(*document); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  if (auto checked = track::multisong::check_section_preambles(*document); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return document;
}

// The first line at which two texts differ, in both forms.
inline std::string first_difference(std::string_view a, std::string_view b) {
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < a.size() && at < b.size() && a[at] == b[at]; ++at) {
    if (a[at] == '\n') line_start = at + 1;
  }
  const auto line_of = [line_start](std::string_view text) {
    const std::string_view rest = text.substr(std::min(line_start, text.size()));
    return std::string(rest.substr(0, rest.find('\n')));
  };
  return "'" + line_of(a) + "' became '" + line_of(b) + "'";
}

// What went wrong when the document is written and its text read and written
// again; none when nothing did. The first writing may normalise (values at
// their defaults or without effect left out, `# Imports` sections moved
// forward, an empty line after the preamble), so the values are compared from
// the second reading on: the written text must read to values that write the
// same text and read back to the same values. A NaN never equals itself, so a
// text that holds one is compared as text alone.
inline std::optional<std::string> rewrite_fault(const track::multisong::TrackDocument& document) {
  const std::string written = document.serialize();
  const auto again = read_track(written);
  if (!again) return "the written text does not read: " + again.error().message() + "\n" + written;
  const std::string rewritten = again->serialize();
  if (rewritten != written) return "writing again changes the text: " + first_difference(written, rewritten);
  const auto third = read_track(rewritten);
  if (!third) return "the text written twice does not read: " + third.error().message();
  if (written.find("NaN") == std::string::npos && !(*third == *again)) {
    return "the written text reads back to other values:\n" + written;
  }
  return std::nullopt;
}

// True when the document's written text reads back to the document itself,
// which holds for a document already in its written form but for the empty
// line that writing puts between a preamble and the section after it.
inline bool reads_back_equal(const track::multisong::TrackDocument& document) {
  const auto again = read_track(document.serialize());
  if (!again) return false;
  track::multisong::TrackDocument expected = document;
  if (again->preamble.size() == document.preamble.size() + 1 && again->preamble.back().empty()) {
    expected.preamble.push_back("");
  }
  return *again == expected;
}

}  // namespace ostrel::testing
