/*
 * Gathers a layer's sung notes into phrases and has each planned as one piece of speech. Notes are
 * sorted by start, converted to seconds and frequencies, then joined where legato links them. The
 * resulting plans are only laid out here; singing them into samples happens later, at mixing.
 */
#include <cmath>

#include "layer_render.hpp"
#include "ostrel/song/total_order.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render_time.hpp"
#include "ostrel/track/speech.hpp"

namespace ostrel::track::player::render::detail {
namespace {

struct Phrase {
  std::string sound;
  std::vector<speech::PhraseNote> notes;
};

std::vector<song::WavePoint> frequency_curve(const flatten::FlatNote& flat) {
  const song::Note& note = flat.note;
  const auto frequency = [&](float slots) {
    return song::pitch_to_frequency_in(*flat.voicing.tuning, note.pitch + slots, flat.voicing.root);
  };
  std::vector<song::WavePoint> curve = note.pitch_curve();
  if (curve.empty()) return {{0.0f, frequency(0.0f), song::CurveShape::ease()}};
  // The curve's heights are offsets from the note's pitch; here they become frequencies.
  for (song::WavePoint& point : curve) point.y = frequency(point.y);
  return curve;
}

// None when the song never reaches the note, or its pitch names no frequency.
std::optional<speech::PhraseNote> phrase_note(const song::Tempo& tempo, const flatten::FlatNote& flat) {
  const song::Note& note = flat.note;
  if (!std::isfinite(note.pitch)) return std::nullopt;
  const auto start = render_time::start_seconds(tempo, note.start);
  const auto end = render_time::end_seconds(tempo, note.start + note.duration());
  if (!start || !end) return std::nullopt;
  const auto start_seconds = static_cast<float>(*start);
  return speech::PhraseNote{note.text(),    frequency_curve(flat),         note.volume_curve(), start_seconds,
                            static_cast<float>(*end) - start_seconds, note.volume,  note.legato()};
}

std::vector<Phrase> phrases_of(const song::Tempo& tempo, std::vector<const flatten::FlatNote*> sung) {
  // Joining looks at the note before, so time order is needed; notes with equal starts keep their
  // flattening order.
  song::stable_sort_by_total_order(sung, [](const flatten::FlatNote* flat) { return flat->note.start; });
  std::vector<Phrase> phrases;
  for (const flatten::FlatNote* flat : sung) {
    std::optional<speech::PhraseNote> note = phrase_note(tempo, *flat);
    if (!note) continue;
    // A legato note opens its own phrase when it is first or its sound differs from the last
    // phrase's. A skipped note does not break a phrase: the next legato note joins the one before
    // it.
    const bool joins = note->joins_previous && !phrases.empty() && phrases.back().sound == flat->note.sound;
    if (!joins) phrases.push_back({flat->note.sound, {}});
    phrases.back().notes.push_back(std::move(*note));
  }
  return phrases;
}

}  // namespace

std::expected<std::vector<SungPhrase>, PlayerError> plan_sung_notes(LayerRender& render,
                                                                     const flatten::FlatNotes& sung) {
  std::vector<const flatten::FlatNote*> notes;
  for (const flatten::FlatNote& flat : sung) notes.push_back(&flat);
  std::vector<SungPhrase> planned;
  for (const Phrase& phrase : phrases_of(render.tempo, std::move(notes))) {
    const song::Sound* sound = render.bank.sound(phrase.sound);
    if (sound == nullptr) return std::unexpected(PlayerError::UnknownSound{phrase.sound});
    auto laid_out = speech::plan_phrase(phrase.sound, *sound, phrase.notes);
    if (!laid_out) return std::unexpected(std::move(laid_out.error()));
    // Each phrase was opened with a note, so front exists, and sorting makes it the earliest.
    planned.push_back({frame_of(phrase.notes.front().start_seconds), std::move(*laid_out)});
  }
  return planned;
}

}  // namespace ostrel::track::player::render::detail
