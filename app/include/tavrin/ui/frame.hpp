#pragma once
// One frame of the editor: the housekeeping tick, the file shortcuts, the modal
// questions, the top bar, the document, song and panel docks and the window title.

#include "tavrin/app/app.hpp"
#include "tavrin/window_frame.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

// The whole frame, run once per frame on the user-interface thread.
void window_ui(App& app, uikit::Context& context, WindowFrame& frame);

// The housekeeping that comes first in every frame.
void tick(App& app, uikit::Context& context, WindowFrame& frame);

// The file chords of the frame's keys: new, close, reload and quit.
void file_shortcuts(App& app, uikit::Context& context);

// The modal windows, each shown only while its state asks for it.
void conflict_dialog(App& app, uikit::Context& context);
void upgrade_dialog(App& app);
void confirm_dialog(App& app, uikit::Context& context);

}  // namespace tavrin::ui
