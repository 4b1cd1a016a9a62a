#pragma once
// The thin row at the top of every song pane: the current song's tempo and the tempo
// it ramps to, its time signature and its length.

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::ui::toolbar {

// Draws the row at the top of the pane's area; returns the area left below it. A
// value changes, and the song is published, only when the user changes it: a file's
// tempo, bar or length outside the controls' ranges is shown as it is.
brevik::Rect song_toolbar(App& app, const brevik::Rect& area);

// The tempo ramp that makes the song end at `end_tempo`: their ratio, at least
// 0.001; a steady 1 when the tempo is not above 0.
float ramp_to(float tempo, float end_tempo);

}  // namespace tavrin::ui::toolbar
