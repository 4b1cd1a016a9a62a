#pragma once
// The Library's Imports tab: what the document pulls in with `@import`, what each
// import provides and whether the song uses any of it; removing an unused import,
// its alias, opening its file, and "+ Add import".

#include <span>
#include <string>

#include "tavrin/app/app.hpp"
#include "tavrin/imports/usage.hpp"

namespace tavrin::ui::imports {

// "nothing", or each name as "{kind} {name}" joined with ", ".
std::string describe(std::span<const tavrin::imports::Name> names);

void imports_section(App& app);

}  // namespace tavrin::ui::imports
