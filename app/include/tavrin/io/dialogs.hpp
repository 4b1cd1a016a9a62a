#pragma once
// The one file dialog that may be open at a time, started by a file command and
// answered in a later frame.

#include "tavrin/app/app.hpp"
#include "tavrin/io/file_dialog.hpp"

namespace tavrin::io {

// Starts the dialog unless one is open already, which the status line then says; a
// failure to start is reported. True when this request's dialog opened.
bool start_dialog(App& app, const DialogRequest& request, OpenDialog::Purpose purpose);

// Carries out the open dialog's answer once it has one; the frame calls it each tick.
void poll_file_dialog(App& app, uikit::Context& context);

}  // namespace tavrin::io
