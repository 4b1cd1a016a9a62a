#pragma once
// The sound names an instrument bank defines itself, for the bank browser's buttons.

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::banks {

// The names of the sounds the source at the import path defines (a `std:` bank or
// a file), in ascending byte order; sounds it would get through its own imports are
// not among them. Empty when the source cannot be read or does not parse.
std::vector<std::string> bank_sounds(std::string_view import_path);

}  // namespace tavrin::banks
