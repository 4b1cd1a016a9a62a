#pragma once
// The params of the current song in the Live panel: the tempo binding, one block per
// param (its name, a live slider, its saved default), "+ Param", and the mix
// snapshots below. Document edits (names, defaults, the tempo binding, snapshots) are
// published in the frame they happen; live values (sliders, "↺", a snapshot's fade)
// are heard at once and never reach the document.

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "brevik/field.hpp"
#include "ostrel/track/multisong/song.hpp"
#include "tavrin/app/app.hpp"

namespace tavrin::ui::params {

// The whole section, snapshots included.
void params_section(App& app);

// The "Tempo follows" row; true when it changed the binding or its multiplier.
bool tempo_binding(App& app);

// The entries of the tempo combo box: "(bpm)", then the param names.
std::vector<std::string> tempo_entries(std::span<const std::string> params);
// The entry that stands for the binding; none for a binding to a param not listed.
std::optional<std::size_t> tempo_entry_of(const std::optional<ostrel::track::multisong::TempoParam>& binding,
                                          std::span<const std::string> params);
// Picking an entry: "(bpm)" unbinds, a param other than the bound one binds to it
// (with the previous multiplier, or 1 when unbound). True when the binding changed.
bool pick_tempo_entry(std::optional<ostrel::track::multisong::TempoParam>& binding, std::size_t entry,
                      std::span<const std::string> params);

// A param's name row: from the right "×" (the second result), the grey "» layers"
// while some layers follow it, and the name field filling the rest.
std::pair<brevik::field::Response, bool> param_row(const brevik::field::Field& name,
                                                   std::span<const std::string> driven_layers);

struct SnapshotButtons {
  bool remove = false;
  bool overwrite = false;
};
// A snapshot's row after its "▶": from the right "×", "⬇" and the name field.
std::pair<brevik::field::Response, SnapshotButtons> snapshot_row(const brevik::field::Field& name);

// "Snapshots": the fade time, one row per snapshot, "+ Snapshot".
void snapshots_section(App& app);

// The name a snapshot takes from a typed one: its white space removed; none when
// nothing is left or another snapshot has it.
std::optional<std::string> snapshot_name(std::string_view typed, std::span<const MixSnapshot> list,
                                         std::size_t index);

}  // namespace tavrin::ui::params
