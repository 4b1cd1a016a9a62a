#pragma once
// The characters of the texts the window shows that come from outside the program's
// own labels, noted for the font atlas so that it holds their glyphs (see
// `brevik::fonts::sight`): the live document's text each time it changes, the names
// of the open and the recent files and of the browsed folders, the status line, and
// what is typed or pasted.

#include "tavrin/app/app.hpp"

namespace tavrin::ui {

// Once before the first frame and then at the start of each frame.
void note_shown_characters(App& app);

}  // namespace tavrin::ui
