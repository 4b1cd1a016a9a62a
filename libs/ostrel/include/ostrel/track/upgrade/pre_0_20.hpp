#pragma once
// Documents from before format 0.20, which had no song block (its directives
// stood above the first section) and defined each sound on one line of
// `# Sounds`, rewritten into the current form.

#include <expected>
#include <string>
#include <string_view>

#include "ostrel/track/multisong/sections.hpp"
#include "quillet/parse_error.hpp"

namespace ostrel::track::upgrade {

// Converts the one-line sounds into sound blocks and, for a document without
// songs, its preamble directives into a song named `song_name`. True when it
// converted something. On an error the document is left partly converted.
std::expected<bool, quillet::ParseError> upgrade_pre_0_20(multisong::TrackDocument& document,
                                                          std::string_view song_name);

// One trimmed entry of a one-line sound as a block line: "@" before an entry
// whose first word is one of the old setting keys, else the entry itself (a
// harmonic).
std::string sound_entry_line(std::string_view entry);

}  // namespace ostrel::track::upgrade
