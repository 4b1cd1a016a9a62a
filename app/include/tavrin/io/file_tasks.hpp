#pragma once
// The file dialogs of the file exchange commands: each one remembers what its answer
// is for, and the answer is carried out in the frame that receives it.

#include "tavrin/app/app.hpp"
#include "tavrin/io/file_dialog.hpp"
#include "tavrin/io/files_state.hpp"

namespace tavrin::io {

// In the headless demo sets "File dialogs are skipped in a headless demo" and says
// true: the command stops there.
bool skipped_as_headless(App& app);

// Opens the dialog for the task; false when it could not open (another dialog is
// open, or the dialog program failed to start; the status line tells which).
bool start_file_task(App& app, const DialogRequest& request, FileTask task);

// Carries out the task of the dialog that has answered.
void answer_file_task(App& app, const DialogResult& answer);

}  // namespace tavrin::io
