#pragma once
// Two windows about files that stay until the user answers: the failures of the
// last open, and the question a save asks while the document's file has changed
// under its unsaved work.

#include "tavrin/app/app.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

// "Open failed", with each failure's file and reason and an "OK" button.
void open_failure_notice(App& app, uikit::Context& context);
// "Save over the other version?", answered by "Overwrite", "Reload" or "Cancel".
void save_over_conflict_question(App& app, uikit::Context& context);

}  // namespace tavrin::ui
