#pragma once
// Rewriting the names that items refer to.

#include <map>
#include <optional>
#include <string>

#include "quillet/section.hpp"
#include "tamsel/text_pool.hpp"

namespace ostrel::track::format {

// Old name to new name, one map over every kind of item.
using RenameMap = quillet::RenameMap;

// Replaces the name in place when the map holds it as a key.
void rename(std::string& name, const RenameMap& renames);
// The same for a name that may be unset; an unset name stays unset.
void rename(std::optional<std::string>& name, const RenameMap& renames);
// The same for a name that many notes share: a renamed one takes the pool's copy
// of its new name, so that the notes renamed alike share that too.
void rename(tamsel::SharedText& name, const RenameMap& renames, tamsel::TextPool& renamed);

}  // namespace ostrel::track::format
