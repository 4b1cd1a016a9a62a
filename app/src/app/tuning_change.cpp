#include "tavrin/app/app.hpp"
#include "tavrin/edit/sheet_ops.hpp"

namespace tavrin {

namespace song = ostrel::song;

namespace {

// The tuning of that name; the default one for none or a name the model lacks.
song::Tuning tuning_named(const edit_song::Song& model, const std::optional<std::string>& name) {
  if (name) {
    if (const auto found = model.tunings.find(*name); found != model.tunings.end()) return found->second;
  }
  return song::Tuning::default_tuning();
}

// Every note of the layer moved to the pitch of the new tuning that sounds nearest
// to what it sounded in the old one; pitch paths keep their steps in slots.
void remap_notes(ostrel::track::multisong::Layer& layer, const song::Tuning& from, const song::Tuning& to) {
  for (song::Note& note : layer.notes.edit()) {
    const float frequency = song::pitch_to_frequency_in(from, note.pitch, layer.root);
    note.pitch = sheet_ops::nearest_pitch(to, frequency, layer.root);
  }
}

}  // namespace

std::size_t App::tuning_steps(const std::optional<std::string>& tuning) const {
  return tuning_named(model(), tuning).slots_per_period();
}

void App::request_layer_tuning(std::size_t layer, const std::optional<std::string>& tuning) {
  const auto& layers = model().layers;
  const std::optional<std::string> current = layer < layers.size() ? layers[layer].tuning : std::nullopt;
  if (tuning_steps(current) == tuning_steps(tuning)) {
    apply_tuning_change(layer, tuning, false);
    return;
  }
  pending_tuning = PendingTuning{.layer = layer,
                                 .from = current,
                                 .to = tuning,
                                 .document = active_document_id,
                                 .song = model().song_name,
                                 .layer_name = layer < layers.size() ? layers[layer].name : std::string()};
}

std::optional<std::size_t> App::pending_tuning_layer() const {
  if (!pending_tuning) return std::nullopt;
  const PendingTuning& pending = *pending_tuning;
  const auto& layers = model().layers;
  if (pending.document != active_document_id || pending.song != model().song_name) return std::nullopt;
  if (pending.layer >= layers.size()) return std::nullopt;
  const auto& layer = layers[pending.layer];
  if (layer.name != pending.layer_name || layer.tuning != pending.from) return std::nullopt;
  return pending.layer;
}

void App::apply_tuning_change(std::size_t layer, const std::optional<std::string>& tuning, bool remap) {
  if (layer < model().layers.size()) {
    auto& changed = model().layers[layer];
    if (remap) remap_notes(changed, tuning_named(model(), changed.tuning), tuning_named(model(), tuning));
    changed.tuning = tuning;
  }
  reserialize();
  if (const std::optional<float> beat = current_play_beat()) set_play_position(*beat);
}

}  // namespace tavrin
