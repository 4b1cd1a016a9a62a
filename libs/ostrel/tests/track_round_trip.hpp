#pragma once
// The whole document reader as the editor runs it, and the check that a
// document it reads is written to a text that reads back to the same values
// and writes the same text again. Shared by the tests and the fuzz target, so
// it uses no test framework.

#include <expected>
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

// What went wrong when the document is written and its text read and written
// again; none when nothing did. A NaN never equals itself, so a document
// whose text holds one is compared by its written text alone.
inline std::optional<std::string> rewrite_fault(const track::multisong::TrackDocument& document) {
  const std::string written = document.serialize();
  const auto again = read_track(written);
  if (!again) return "the written text does not read: " + again.error().message() + "\n" + written;
  const std::string rewritten = again->serialize();
  if (rewritten != written) return "writing again changes the text:\n" + written + "\n---\n" + rewritten;
  if (written.find("NaN") == std::string::npos && !(*again == document)) {
    return "the written text reads back to other values:\n" + written;
  }
  return std::nullopt;
}

}  // namespace ostrel::testing
