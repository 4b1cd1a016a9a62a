#pragma once
// The names that items of a document use to refer to each other, followed across
// the whole document: the current song's layers, the layers elsewhere in the file
// and the jumps of every own song. A rename or delete that stopped at the current
// song would leave the other songs naming items that no longer exist, and they would
// fail to render.

#include <cstddef>
#include <string>

#include "tavrin/edit_song/song.hpp"

namespace tavrin::editing {

// Notes, motif placements, subtrack placements' sounds, jump transitions and the
// own sound names.
void rename_sound_references(edit_song::Song& model, const std::string& from, const std::string& to);
// Notes and motif placements that name the sound.
std::size_t count_sound_uses(const edit_song::Song& model, const std::string& name);

// The harmonics of every sound.
void rename_wave_references(edit_song::Song& model, const std::string& from, const std::string& to);
// The harmonics on the wave switched to "sine"; their count.
std::size_t drop_wave_references(edit_song::Song& model, const std::string& name);

// Layer scales and the snap scales of placements.
void rename_scale_references(edit_song::Song& model, const std::string& from, const std::string& to);
// Those references cleared; their count.
std::size_t drop_scale_references(edit_song::Song& model, const std::string& name);

// The tunings of layers, motif placements and subtrack placements.
void rename_tuning_references(edit_song::Song& model, const std::string& from, const std::string& to);
std::size_t drop_tuning_references(edit_song::Song& model, const std::string& name);

// Motif placements and jump transitions.
void rename_motif_references(edit_song::Song& model, const std::string& from, const std::string& to);
// The placements of the motif removed and the transitions that fire it dropped
// (their jumps stay); their count.
std::size_t drop_motif_references(edit_song::Song& model, const std::string& name);

// The layers of that name, the subtrack placements that place it and the other
// songs' layer lists.
void rename_layer_references(edit_song::Song& model, const std::string& from, const std::string& to);
// The name taken out of every other song's layer list.
void forget_layer_reference(edit_song::Song& model, const std::string& name);
// The subtrack placements that place the layer removed; their count.
std::size_t drop_subtrack_placements(edit_song::Song& model, const std::string& name);
// Whether a subtrack placement on any layer places the layer of that name.
bool placed_as_subtrack(const edit_song::Song& model, const std::string& name);
// Whether any layer of the document bears the name.
bool layer_name_taken(const edit_song::Song& model, const std::string& name);

}  // namespace tavrin::editing
