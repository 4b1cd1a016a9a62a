#pragma once
// A layer's effect chain: one row and a block of parameter sliders per effect, in the
// order they process, a removal button each, and "+ Effect" to append one. The layer
// inspector shows it, and the mixer opens it from a layer's "fx" menu.
//
// Every text the chain publishes reads back: names (a reverb preset, a filter's param)
// are kept as typed until the field lets go and are written only when they read back
// as the same one word; a bad name shows why and publishes nothing. A preset is
// defined once, when its name is committed, never by being drawn.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/song/effect.hpp"
#include "ostrel/track/multisong/reverb.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::ui::inspector::layer {

struct NewEffect {
  std::string_view label;
  ostrel::song::Effect effect;
};

// The entries of "+ Effect" with their starting values, in menu order. The "Reverb
// preset" entry's name is filled in by `new_preset_effect`.
std::span<const NewEffect> add_effect_entries();

// The menu's buttons; the entry clicked last in the frame, if any.
std::optional<ostrel::song::Effect> add_effect_menu();

// A new reverb-preset effect: it names the first preset of the document; without one
// it names a fresh preset "reverb{n}", which the caller defines with default values.
// An effect without a name would be written as text that no longer reads.
ostrel::song::Effect new_preset_effect(const std::map<std::string, ostrel::track::multisong::ReverbPreset>& presets);

// Why a name cannot stand in the effect, or none when the effect written with it
// reads back with exactly that name.
std::optional<std::string> effect_name_error(const ostrel::song::Effect& with_name, std::string_view name);

// One entry per preset in name order; a click sets the name (also the current one).
bool reverb_preset_list(const std::map<std::string, ostrel::track::multisong::ReverbPreset>& presets,
                        std::string& name);

// The chain of the current song's layer; nothing for an index outside the song.
void effect_chain(App& app, std::size_t layer);

}  // namespace tavrin::ui::inspector::layer
