/*
 * Turns one flattened note into a plan, a start frame plus its sampled and synthesised sources,
 * and mixes such plans into the layer's stereo buffer. plan_note fixes the note's time, draws its
 * variation and builds the sources; NotePlan::end_frame then tells how far they reach. The same
 * note is planned twice, once to size the buffer and once to mix, so both passes must give the
 * same extent. Gains and buffer size must be settled in LayerRender before mix_plan runs.
 */
#include <algorithm>
#include <cmath>

#include "layer_render.hpp"
#include "ostrel/track/player/envelope.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render_time.hpp"

namespace ostrel::track::player::render::detail {
namespace {

// When a note starts and how long it lasts, in the song's seconds.
struct NoteTime {
  double start = 0.0;
  float length = 0.0f;  // never negative
};

// None when the song never reaches the note: its start or its end is not a number,
// or its start lies past a slowing tempo's stop. An end past the stop is held there.
std::optional<NoteTime> note_time(const song::Tempo& tempo, const song::Note& note) {
  const auto start = render_time::start_seconds(tempo, note.start);
  if (!start) return std::nullopt;
  // The end is converted from its own beat rather than from a duration in seconds, since under a
  // changing tempo a beat's length depends on where it falls.
  const auto end = render_time::end_seconds(tempo, note.start + note.duration());
  if (!end) return std::nullopt;
  // The difference of the two single-precision times, as the tempo model gives them.
  const float length = static_cast<float>(*end) - static_cast<float>(*start);
  return NoteTime{*start, std::isnan(length) || length < 0.0f ? 0.0f : length};
}

std::expected<std::optional<NoteSource>, PlayerError> sample_voice(LayerRender& render, const song::Sound& sound,
                                                                   const flatten::FlatNote& flat,
                                                                   const song::Note& note, voices::Variation variation,
                                                                   float length) {
  const song::SampleZone* zone = resample::select_zone(sound.sample_zones, note.pitch);
  // No zone for this pitch is not an error: the sampled part stays silent, and plan_note may still
  // add a synthesised one.
  if (zone == nullptr) return std::nullopt;
  auto prepared = render.samples.load(render.bank, *zone, render.base_folder);
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  const song::Tuning& tuning = *flat.voicing.tuning;
  // Playback speed relative to pitch 0 in the same tuning and root: 440 Hz against 220 Hz gives a
  // rate of 2.
  const float rate = song::pitch_to_frequency_in(tuning, note.pitch + variation.pitch_offset, flat.voicing.root) /
                     song::pitch_to_frequency_in(tuning, 0.0f, flat.voicing.root);
  auto gain = envelope::volume_envelope(note, variation.gain_factor);
  const std::vector<float>& all = *prepared->samples;
  // Clip bounds are indices into the whole sample, as the loop points are, so the two can be
  // compared directly.
  const std::size_t clip_start = resample::clip_offset(all.size(), note.clip());
  const std::size_t clip_end = clip_start + resample::clipped(all, note.clip()).size();
  if (prepared->loop_points) {
    const auto [loop_start, loop_end] = *prepared->loop_points;
    // The loop must lie wholly inside the clip, otherwise the sample plays unlooped. Testing
    // clip_start first keeps the unsigned subtractions from wrapping. A clip of 1000 to 5000 with
    // a loop of 2000 to 4000 passes, and the loop becomes 1000 to 3000 within the clip.
    if (clip_start <= loop_start && loop_start < loop_end && loop_end - clip_start <= clip_end - clip_start) {
      return NoteSource{resample::resample_looped_with_volume(
          prepared->samples, clip_start, clip_end - clip_start, rate, sound.volume, std::move(gain),
          {loop_start - clip_start, loop_end - clip_start}, static_cast<std::size_t>(frame_of(length)))};
    }
  }
  // Without a loop the note's length is not passed on; the clip, the rate and the gain curve shape
  // what is heard.
  return NoteSource{resample::Resampled{resample::resample_with_volume(prepared->samples, clip_start,
                                                                       clip_end - clip_start, rate, sound.volume,
                                                                       std::move(gain))}};
}

NoteSource synth_voice(const SoundMaterial& material, song::Sound sound, const flatten::FlatNote& flat,
                       const song::Note& note, voices::Variation variation, float length) {
  auto frequency = envelope::frequency_envelope(note, *flat.voicing.tuning, flat.voicing.root, variation.pitch_offset);
  auto gain = envelope::volume_envelope(note, variation.gain_factor);
  // The tables come from the shared material, so plan_note calls prepare_synth before building the
  // voice.
  synth::Voice voice = synth::Voice::ramped(std::move(sound), std::move(frequency), std::move(gain),
                                            std::chrono::duration<double>(length))
                           .with_shared_tables(material.tables)
                           .with_lfo_tables(material.lfo.vibrato, material.lfo.tremolo);
  return NoteSource{std::move(voice)};
}

// Any noise other than zero counts, negative or not a number included.
bool synthesises(const song::Sound& sound) { return !sound.harmonics.empty() || sound.noise != 0.0f; }

}  // namespace

std::uint64_t NoteSource::length() const {
  return std::visit(
      [](const auto& source) -> std::uint64_t {
        using Source = std::decay_t<decltype(source)>;
        if constexpr (std::is_same_v<Source, synth::Voice>) {
          // The release sounds after the note itself, so both count towards the length.
          return saturating_add(source.note_samples(), source.release_samples());
        } else {
          return std::visit([](const auto& sampled) -> std::uint64_t { return sampled.count; }, source.voice);
        }
      },
      voice);
}

// The latest end among the sources, or the start frame when there are none. A start of 1000 with
// lengths 500 and 800 gives 1800. Saturating keeps a huge length from wrapping to a small end that
// would pass the longest-render check.
std::uint64_t NotePlan::end_frame() const {
  std::uint64_t end = start_frame;
  for (const NoteSource& source : sources) end = std::max(end, saturating_add(start_frame, source.length()));
  return end;
}

std::expected<std::optional<NotePlan>, PlayerError> plan_note(LayerRender& render, const flatten::FlatNote& flat) {
  // Looked up before the checks that silence a note, so a failing sound is reported even for a
  // note that would not be heard.
  auto material = render.material(flat.note.sound);
  if (!material) return std::unexpected(std::move(material.error()));
  // A pitch that is not a number names no frequency: the note is silent.
  if (!std::isfinite(flat.note.pitch)) return std::nullopt;
  const std::optional<NoteTime> time = note_time(render.tempo, flat.note);
  if (!time) return std::nullopt;

  song::Note note = flat.note;
  if (!std::isfinite(note.volume)) note.volume = 1.0f;
  // A copy, because the note's own arpeggio may replace the sound's while the material serves
  // other notes too.
  song::Sound sound = (*material)->sound;
  if (!note.arpeggio().offsets.empty()) sound.arpeggio = note.arpeggio();
  // Seeded from the note's own values, so measuring and mixing start from the same seed whatever
  // the order or thread.
  const voices::Variation variation =
      voices::note_variation(sound, voices::variation_seed(note.sound, note.start, note.pitch));

  NotePlan plan{frame_of(time->start), {}};
  if (!sound.sample_zones.empty()) {
    // Built before the synthesised voice, which takes the sound by move. A sound with both zones
    // and harmonics gives two sources that start together.
    auto source = sample_voice(render, sound, flat, note, variation, time->length);
    if (!source) return std::unexpected(std::move(source.error()));
    if (*source) plan.sources.push_back(std::move(**source));
  }
  if (synthesises(sound)) {
    if (auto prepared = render.prepare_synth(**material); !prepared) return std::unexpected(prepared.error());
    plan.sources.push_back(synth_voice(**material, std::move(sound), flat, note, variation, time->length));
  }
  return plan;
}

// Cuts every source at end_frame. Parallel mixing relies on that cut to keep a note inside the
// frames measured for it.
void mix_plan(LayerRender& render, NotePlan& plan, std::uint64_t end_frame) {
  for (NoteSource& source : plan.sources) {
    const auto mix = [&](auto& voice) {
      voices::mix_mono_into_stereo(render.buffer, voice, plan.start_frame, render.gains, end_frame);
    };
    // Each kind of voice is pulled as itself, so no sample pays for a choice of kind.
    if (auto* sampled = std::get_if<resample::Resampled>(&source.voice)) {
      std::visit(mix, sampled->voice);
    } else {
      mix(std::get<synth::Voice>(source.voice));
    }
  }
}

}  // namespace ostrel::track::player::render::detail
