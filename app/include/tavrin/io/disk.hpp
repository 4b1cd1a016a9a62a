#pragma once
// Changes made to open files by other programs and by other tabs of the same file:
// clean documents follow them, documents with unsaved work get a conflict that the
// user settles.

#include "tavrin/app/app.hpp"

namespace tavrin::io {

// Polls every open document once; reports in the status line.
void poll_watcher(App& app);

void reload_conflict(App& app);
void overwrite_conflict(App& app);
void merge_conflict(App& app);

}  // namespace tavrin::io
