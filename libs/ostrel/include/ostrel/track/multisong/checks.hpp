#pragma once
// The checks run over a freshly read document: lines that sit where nothing
// reads them would otherwise be kept and written back without effect.

#include <expected>

#include "ostrel/track/multisong/sections.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::track::multisong {

// The lines before the first heading may hold no `@` directive but `@import`;
// the first other one fails with its document line.
std::expected<void, quillet::ParseError> check_meta_directives(const TrackDocument& document);

// No typed section may hold text before its first `##` block; the first such
// line, in the written order of the sections, fails with a hint where it belongs.
std::expected<void, quillet::ParseError> check_section_preambles(const TrackDocument& document);

}  // namespace ostrel::track::multisong
