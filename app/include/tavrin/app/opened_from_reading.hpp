#pragma once
// A file's tab built from the reading the older-format check made of its text.

#include <expected>
#include <string_view>

#include "morvane/store.hpp"
#include "tavrin/app/document_state.hpp"
#include "tavrin/edit_song/track_document.hpp"
#include "tavrin/format.hpp"

namespace tavrin {

// `DocumentState::opened` for a text found UTF-8 and read by the section reader:
// the reading is taken as it is when the handle holds that text, else the handle's
// own text is loaded.
std::expected<DocumentState, format::FormatError> opened_from_reading(const morvane::store::DocHandle& handle,
                                                                      std::string_view text,
                                                                      edit_song::TrackDocument read);

}  // namespace tavrin
