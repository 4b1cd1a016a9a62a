#pragma once
// The Library's Subs tab, which edits the current song's subtitles (start beat and
// text, a line at the playhead, seeking, SubRip and WebVTT export), and the overlay
// the sheet draws over itself: the subtitle showing at the play position in large
// white text on a dark band along the sheet's bottom edge.

#include <imgui.h>

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::ui::subtitles {

// The beat both show: the player's while a song plays, else the play position.
float shown_beat(const App& app);

// The overlay switch, the rows, "+ at playhead" and the two exports.
void subtitles_section(App& app);

// The subtitle showing, over the sheet's area, while the overlay is switched on.
void draw_subtitle_overlay(const App& app, ImDrawList& painter, const brevik::Rect& area);

}  // namespace tavrin::ui::subtitles
