#pragma once
// The transport strip under the top bar: the Edit and Quick import menus, playback
// and looping, keyboard and microphone recording, humming, zoom, snap, quantize and
// the two sheet view toggles, then the playback error. It acts on the application
// state at once, in the frame of the click; the one command it may hand back (from
// the File menu of the single-panel layout) is the caller's to run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tavrin/app/app.hpp"
#include "tavrin/toolbar/command.hpp"

namespace tavrin::ui::toolbar {

// The strip's row; a command picked in it is left in `picked`.
void strip(App& app, std::optional<tavrin::toolbar::Command>& picked);

// The closed snap box's text: "Off" for 0 and below, "1", "1/2", "1/3", "1/4", "1/6"
// or "1/8" for a step within float epsilon of that, else "?".
std::string_view snap_text(float snap);

// "Oct +0", "Oct -4".
std::string octave_text(std::int32_t octave);

// The humming settings, behind the strip's gear button: each parameter of turning
// humming into notes, and "Back to defaults". The settings file is written by the
// frame once the edit has ended.
void hum_tuning_menu(App& app);

// Inserting, removing and scaling beats, in the strip's Edit menu under the markers.
void time_menu(App& app);

// The time menu's insertion: the region's start and length when a region is set
// (its end after its start), else the playhead and the snap step (a beat when off).
std::pair<float, float> insertion(const App& app);

}  // namespace tavrin::ui::toolbar
