#pragma once
// Labels compared without regard to letter case, as type-ahead and searches do.

#include <string>
#include <string_view>

namespace arbolet {

// The text with each character replaced by the first character of its full Unicode
// lower-case mapping; bytes that are not UTF-8 stay as they are.
std::string lower_case(std::string_view text);

}  // namespace arbolet
