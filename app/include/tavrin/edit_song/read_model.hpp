#pragma once
// The model of a document the section reader has read already, for the callers that
// have that reading at hand: opening a file reads its text once.

#include <expected>
#include <filesystem>
#include <optional>

#include "quillet/parse_error.hpp"
#include "tavrin/edit_song/song.hpp"
#include "tavrin/edit_song/track_document.hpp"

namespace tavrin::edit_song {

// The checks of the song format, the imports resolved against the base folder, then
// the model: what `parse_resolved` gives for the text that was read.
std::expected<Song, quillet::ParseError> model_of_reading(TrackDocument document,
                                                          const std::optional<std::filesystem::path>& base);

// `Song::from_resolved`, moving the layers out of the document instead of copying
// them: they hold nearly all of a large document.
Song model_moved_out_of(TrackDocument&& document);

}  // namespace tavrin::edit_song
