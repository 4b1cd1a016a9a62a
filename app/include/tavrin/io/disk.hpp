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

// A save while the live document's conflict is unsettled writes nothing yet: it
// asks whether to overwrite the other version, reload it, or cancel the save.
void ask_before_saving_over_conflict(App& app);
enum class SaveOverConflict { Overwrite, Reload, Cancel };
// Whether the question is for the live document and its conflict still stands.
bool save_over_conflict_pending(const App& app);
void answer_save_over_conflict(App& app, SaveOverConflict choice);

}  // namespace tavrin::io
