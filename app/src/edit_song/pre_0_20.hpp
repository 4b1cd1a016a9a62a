#pragma once
// The song format's own conversion of a parsed document older than format 0.20.

#include <expected>
#include <string_view>

#include "quillet/parse_error.hpp"
#include "tavrin/edit_song/track_document.hpp"

namespace tavrin::edit_song::detail {

// False while the song format library of this build has no such conversion; the
// line rewrites of `upgraded_source` still run.
extern const bool converts_pre_0_20;

// Whether the conversion changed the document.
std::expected<bool, quillet::ParseError> convert_pre_0_20(TrackDocument& document, std::string_view song_name);

}  // namespace tavrin::edit_song::detail
