#pragma once
// Comma-separated lists, as the settings file and the song's tags field write them.

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::settings {

// The pieces of the text between commas, each trimmed of white space at both ends,
// empty pieces dropped, the rest in text order (repeated pieces stay).
std::vector<std::string> comma_list(std::string_view text);

}  // namespace tavrin::settings
