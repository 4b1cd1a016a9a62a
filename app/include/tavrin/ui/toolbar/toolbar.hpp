#pragma once
// The editor's top bar: its model built afresh every frame from the application
// state, drawn by the shell with the panel dock's View menu, and the one command it
// returns carried out in the same frame.

#include <optional>
#include <vector>

#include "brevik/top_bar/model.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/toolbar/command.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::toolbar {

using Command = tavrin::toolbar::Command;
using Bar = brevik::top_bar::TopBar<Command>;

// The editor's rows of the File menu: "New document", "New song in this document",
// "Close document", the imports and exports, then one pack export per kind of item
// the document has.
std::vector<brevik::top_bar::Entry<Command>> file_entries(const App& app);

// The bar of this frame: recent files, File rows, the save and history slots (undo and
// redo only while the history allows them, no text field has the keyboard and no
// question about unsaved work is pending), open, reload, quit, the status message and
// the groups of the shortcuts list.
Bar bar_model(const App& app, bool text_field_focused);

// Carries out the command at once.
void run(App& app, uikit::Context& context, const Command& command);

// The bar in the window-level area `ui` while the window is docked, then the
// transport strip under it; the command of either is run in the same frame.
void toolbar(App& app, uikit::Context& context, uikit::WidgetId ui);

}  // namespace tavrin::ui::toolbar
