#pragma once
// The older-format check of a file being opened, which hands on its reading of a
// current file so that opening does not read the text a second time.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "quillet/parse_error.hpp"
#include "tavrin/edit_song/track_document.hpp"

namespace tavrin::edit_song {

// What the check finds in a file's text: the converted text of a file older than
// format 0.20 (as `upgraded_source` gives it), or the text of a current one as the
// section reader read it.
struct UpgradeCheck {
  std::optional<std::string> upgraded;
  TrackDocument current;  // read from the given text; empty when `upgraded` is set
};
std::expected<UpgradeCheck, quillet::ParseError> check_upgrade(std::string_view text, std::string_view song_name);

}  // namespace tavrin::edit_song
