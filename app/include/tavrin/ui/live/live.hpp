#pragma once
// The Live panel, where the user drives a playing song by hand as a game would: live
// param values, a jump of the running song taken now, motifs fired as stingers over
// the music.

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin::ui::live {

// The panel's rows, top to bottom: params (with the snapshots), jumps, stingers.
void live_section(App& app);

// The dock's body of the Live panel: the section in a scroll area.
void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

// One button per jump of the playing song; a click takes that jump now.
void jumps(App& app);
// One button per motif; a click fires it over the music at the next bar.
void stingers(App& app);

}  // namespace tavrin::ui::live
