#pragma once
// The pitch grids of a document: the Library's Tunings and Scales tabs, the
// inspectors of a tuning and a scale, and the question a layer's change to a tuning
// of another step count asks first. The tabs and the dialog go through the edit
// methods of the application state; the inspectors edit the item in place and
// commit once a frame in which the user changed it. Nothing is changed, clamped or
// published by being shown.

#include <cstddef>
#include <string>

#include "ostrel/song/scale.hpp"
#include "ostrel/song/tuning.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::ui::tunings {

// The lowest and highest step count the equal-division fields offer.
inline constexpr int fewest_equal_steps = 1;
inline constexpr int most_equal_steps = 96;
// The highest slot index a scale's field offers.
inline constexpr int highest_scale_slot = 96;

// One row per tuning: "»" applies it to the focused layer (asking first when the step
// count differs), the name selects it; then "+ Tuning".
void tunings_section(App& app);
// One row per scale: "»" writes it into the focused layer, the name selects it; then
// "+ Scale".
void scales_section(App& app);

// Name, the equal division of the octave, the period, the slot ratios and "Delete
// tuning".
void tuning_inspector(App& app, const std::string& name);
// Name, the slot indices and "Delete scale".
void scale_inspector(App& app, const std::string& name);

// "Change tuning": keep the pitch numbers, remap the notes, or cancel. Called by the
// tick every frame; nothing while no change is pending. A pending change whose
// document, song or layer is no longer the one it was asked for is dropped without
// an edit.
void tuning_dialog(App& app);

// The ratio "+ Slot" appends: halfway from the last ratio (the root when there is
// none) to the period, within 1 and the period.
float next_slot_ratio(const ostrel::song::Tuning& tuning);
// The index "+ Slot" appends to a scale: one above the last, or 1 for an empty scale.
std::size_t next_scale_slot(const ostrel::song::Scale& scale);

}  // namespace tavrin::ui::tunings
