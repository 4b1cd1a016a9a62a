#pragma once
// One frame of the editor: the housekeeping tick, the file shortcuts, the modal
// questions, the top bar, the document, song and panel docks and the window title.

#include <functional>

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/songs.hpp"
#include "tavrin/window_frame.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

// The whole frame of the editor's window, docked, run once per frame on the
// user-interface thread.
void window_ui(App& app, uikit::Context& context, WindowFrame& frame);

// What every frame of a layout runs around its drawing: the tick and the shortcuts
// first, Escape, the sheet subject pressed in last and the repaint request after.
void editor_frame(App& app, uikit::Context& context, WindowFrame& frame, const std::function<void()>& draw);

// A layout's drawing in the area: the shell's accent, the toolbar (the top bar only
// while docked) and the document dock with `body` in the current song's pane.
void editor_body(App& app, uikit::Context& context, const brevik::Rect& area, panels::SongBody body);

// The housekeeping that comes first in every frame.
void tick(App& app, uikit::Context& context, WindowFrame& frame);

// The file chords of the frame's keys: new, close, reload and quit; without the top
// bar also its open, save, save as, undo and redo.
void file_shortcuts(App& app, uikit::Context& context);

// The bar that asks which version of a document changed on disk to keep, in a band
// of its own at the cursor, which then stands below it; nothing without a conflict.
void conflict_bar(App& app, uikit::Context& context);
// The modal windows, each shown only while its state asks for it.
void upgrade_dialog(App& app);
void confirm_dialog(App& app, uikit::Context& context);

}  // namespace tavrin::ui
