#pragma once
// The current song's params as the Live panel edits them: a new "param{n}" at 1, a
// removal (with its live value), a rename that follows every binding and condition
// and moves the live value, and the live values themselves, heard at once and never
// written to the document.

#include <string>

#include "tavrin/app/app.hpp"

namespace tavrin {

void add_param(App& app);
void remove_param(App& app, const std::string& name);
// False, with nothing changed, for a name the rename refuses.
bool rename_param(App& app, const std::string& old_name, const std::string& new_name);
void set_live_param(App& app, const std::string& name, float value);
// The live value dropped; the player goes back to the value given (the default).
void reset_live_param(App& app, const std::string& name, float value);

}  // namespace tavrin
