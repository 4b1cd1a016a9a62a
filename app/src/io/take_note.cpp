/*
 * Adds a note of the active sound to the motif being edited or to the focused layer, then selects
 * it and reserializes the model. The result is a row and a note index, where motif_row stands in
 * for a layer index; nullopt means the model got no note.
 */
#include "tavrin/io/take_note.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavrin/app/app.hpp"

namespace tavrin::io {

namespace {

// The row that stands for the motif being edited: after every layer.
constexpr std::size_t motif_row = std::numeric_limits<std::size_t>::max();
constexpr float shortest_note = 0.05f;
constexpr float sample_pitch = 0.0f;  // A4

bool overlaps(const ostrel::track::multisong::Layer& layer, const ostrel::song::Note& note) {
  // Notes clash when sound matches, pitches differ by less than 0.5 and the times cross. Both time
  // tests are strict: a note from 1.0 to 1.5 doesn't clash with one starting at 1.5.
  const float end = note.start + note.duration();
  return std::ranges::any_of(layer.notes, [&](const ostrel::song::Note& other) {
    return other.sound == note.sound && std::fabs(other.pitch - note.pitch) < 0.5f && other.start < end &&
           other.start + other.duration() > note.start;
  });
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> add_sample_note(App& app, float start, float duration) {
  if (app.instance_subject) return std::nullopt;
  const std::string sound = app.active_sound_name();
  // A negative start moves to 0, and a duration of 0.01 is raised to 0.05.
  auto note = ostrel::song::Note::flat(sound, std::fmax(start, 0.0f), sample_pitch, std::fmax(duration, shortest_note));
  std::pair<std::size_t, std::size_t> added;
  if (app.motif_subject) {
    const auto motif = app.model().motifs.find(*app.motif_subject);
    if (motif == app.model().motifs.end()) return std::nullopt;
    note.sound.clear();
    motif->second.push_back(std::move(note));
    added = {motif_row, motif->second.size() - 1};
  } else {
    auto& layers = app.model().layers;
    // A stale focus falls back to the first layer, which is created if the song has none, so the
    // index below is valid.
    if (app.focused_track >= layers.size()) {
      if (layers.empty()) layers.emplace_back("track 1");
      app.focused_track = 0;
    }
    auto& layer = layers[app.focused_track];
    if (overlaps(layer, note)) return std::nullopt;
    layer.notes.push_back(std::move(note));
    added = {app.focused_track, layer.notes.size() - 1};
  }
  app.sheet_selection = {added};
  app.reserialize();
  return added;
}

}  // namespace tavrin::io
