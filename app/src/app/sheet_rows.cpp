/*
 * Resolves a sheet row and note index to a pointer into the current song's model, or to null when
 * the subject, row or index no longer fits. One template serves both the const and the mutable
 * overload, so the two apply the same bounds checks. The pointers lead straight into lists that
 * the model owns, so adding or removing entries there can leave them dangling.
 */
#include "sheet_rows.hpp"

namespace tavrin::sheet_rows {

namespace song = ostrel::song;

namespace {

template <class AppRef>
auto* placement_in(AppRef& app) {
  using Placement = std::conditional_t<std::is_const_v<AppRef>, const song::MotifInstance, song::MotifInstance>;
  Placement* found = nullptr;
  if (!app.instance_subject) return found;
  const auto [layer, placement] = *app.instance_subject;
  auto& layers = app.model().layers;
  // The layer index is tested first, so the motifs of a layer that does not exist are never read.
  if (layer < layers.size() && placement < layers[layer].motifs.size()) found = &layers[layer].motifs[placement];
  return found;
}

template <class AppRef>
auto* own_note_in(AppRef& app, std::size_t row, std::size_t note) {
  using NoteType = std::conditional_t<std::is_const_v<AppRef>, const song::Note, song::Note>;
  NoteType* found = nullptr;
  auto& model = app.model();
  if (row == sheet_ops::motif_row) {
    if (!app.motif_subject) return found;
    const auto motif = model.motifs.find(*app.motif_subject);
    if (motif != model.motifs.end() && note < motif->second.size()) found = &motif->second[note];
  } else if (row < model.layers.size() && note < model.layers[row].notes.size()) {
    // Chosen at compile time: a const App only reads the list, while a mutable one gets its note
    // through edit().
    if constexpr (std::is_const_v<AppRef>) {
      found = &model.layers[row].notes[note];
    } else {
      found = &model.layers[row].notes.edit()[note];
    }
  }
  return found;
}

}  // namespace

song::Note* own_note(App& app, std::size_t row, std::size_t note) { return own_note_in(app, row, note); }
const song::Note* own_note(const App& app, std::size_t row, std::size_t note) { return own_note_in(app, row, note); }

song::MotifInstance* edited_placement(App& app) { return placement_in(app); }
const song::MotifInstance* edited_placement(const App& app) { return placement_in(app); }

const std::vector<song::Note>* placement_notes(const App& app) {
  const song::MotifInstance* placement = edited_placement(app);
  if (!placement) return nullptr;
  const auto motif = app.model().motifs.find(placement->motif);
  return motif == app.model().motifs.end() ? nullptr : &motif->second;
}

std::optional<sheet_ops::InstanceEdit> placed_note_edit(App& app, std::size_t note) {
  const std::vector<song::Note>* notes = placement_notes(app);
  // The range test comes first, so a stale index never asks instance_edit() to make an override.
  if (!notes || note >= notes->size()) return std::nullopt;
  return app.instance_edit(note);
}

}  // namespace tavrin::sheet_rows
