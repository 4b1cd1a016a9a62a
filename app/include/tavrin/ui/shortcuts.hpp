#pragma once
// The editor's keyboard dispatcher: once a frame, after the tick and before the top
// bar and the panels, it reads the frame's chords and runs the edit, playback, tab,
// undo and file commands they stand for, in a fixed order.

#include "tavrin/app/app.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

void handle_shortcuts(App& app, uikit::Context& context);

// Whether a dialog waits for an answer (a question, a choice, a link to paste):
// while one does, no key reaches the piano or the editor's shortcuts behind it.
bool dialog_shown(const App& app);

// Whether the editor's own keys act: no dialog waits and no text field has them.
bool keys_are_free(const App& app);

// Escape, after the top bar and the panels are drawn: a press that closed a menu or a
// window there was taken by it and does nothing else. `keys_were_free` is
// `keys_are_free` from before the drawing, as a field that Escape left had the press.
void handle_escape(App& app, const uikit::FrameInput& input, bool keys_were_free);

}  // namespace tavrin::ui
