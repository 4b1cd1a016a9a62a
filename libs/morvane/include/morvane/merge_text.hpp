#pragma once
// Three-way merge of texts: the changes that ours and theirs each made to a common
// base, combined line by line.

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The merged text; none when any of the three is not UTF-8 or when ours and theirs
// change the same lines differently.
std::optional<std::string> merge_text(std::string_view base, std::string_view ours,
                                      std::string_view theirs);

}  // namespace morvane
