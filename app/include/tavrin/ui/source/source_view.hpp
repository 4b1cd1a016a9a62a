#pragma once
// The Source panel: the live document as `.track` text in the source editor, the
// text the user types held as the pending text and parsed into the model once
// typing pauses or the editor lets go of the keys, and a banner with the parse error
// and "Revert" while the typed text does not parse.

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"
#include "tavrin/window_frame.hpp"

namespace tavrin::ui::source {

// The panel's body: the banner, then the editor over the pending text, else over the
// document's published text (written out again only when the document changed).
void source_content(App& app);

// The frame's step of the typed text, run by the tick before the panels: takes a
// parse that has ended, starts the next when one is due, and keeps frames coming
// while one is due (a parse that runs is work the window looks for).
void advance_parse(App& app, WindowFrame& frame);

// The panel dock's entry: the body in the panel's area.
inline void body(App& app, const panels::PanelKind&, const brevik::Rect&) { source_content(app); }

}  // namespace tavrin::ui::source
