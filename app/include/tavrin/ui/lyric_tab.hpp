#pragma once
// Tab and Shift+Tab in the note lyric field walk from note to note: the raw key
// hook turns the press into a request before the toolkit sees it (the field would
// otherwise move the focus to the next widget), and the dispatcher carries it out.

#include "tavrin/app/app.hpp"
#include "uikit/frame_input.hpp"

namespace tavrin::ui {

// Sees each key event before the toolkit and the frame's key list; false takes it
// out of the frame.
bool raw_key(App& app, const uikit::KeyEvent& key);

// The frame's lyric step: the next or previous note is selected, and the lyric
// field gets the keys back when there was one.
void follow_lyric_tab(App& app);

}  // namespace tavrin::ui
