#pragma once
// The editor's keyboard dispatcher: once a frame, after the tick and before the top
// bar and the panels, it reads the frame's chords and runs the edit, playback, tab,
// undo and file commands they stand for, in a fixed order.

#include "tavrin/app/app.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

void handle_shortcuts(App& app, uikit::Context& context);

}  // namespace tavrin::ui
