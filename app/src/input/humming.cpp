// Humming into notes: once a frame the detector's answer decides when a hummed note
// begins, how it grows, when it ends and which pitch it gets. Note mode writes whole
// semitones, a change confirmed only after it has been heard for a while; glide
// mode writes one note per phrase whose pitch follows the voice.

#include <chrono>
#include <cmath>

#include "tamsel/saturate.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/input/note_timing.hpp"

namespace tavrin {

namespace {

// Points of a glide closer than this to the line through their neighbours are
// dropped as the glide grows.
constexpr float glide_tolerance = 0.05f;

std::uint64_t whole_milliseconds(Instant now, Instant since) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
  return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

// The current semitone is kept while the voice stays within half a semitone plus
// the hysteresis of it, so a wavering voice does not flip between two notes.
std::int32_t heard_semitone(double semitone, std::optional<std::int32_t> current, double hysteresis) {
  if (current) {
    const double reach = 0.5 + hysteresis;
    if (*current - reach < semitone && semitone < *current + reach) return *current;
  }
  return tamsel::saturate_cast<std::int32_t>(std::round(semitone));
}

// Whether the semitone a glide shows changes from its last point to y.
bool glide_changes_semitone(const std::vector<hum::CurvePoint>& glide, float y) {
  return glide.empty() || std::round(glide.back().second) != std::round(y);
}

}  // namespace

void App::toggle_hum() {
  if (std::exchange(hum, std::nullopt)) {
    hum_finish();
    hum_pitch.reset();
    hum_candidate.reset();
    hum_silence.reset();
    return;
  }
  if (recording) toggle_recording();
  auto started = HumStream::start();
  if (!started) {
    set_status("Microphone failed: " + started.error().message());
    return;
  }
  hum.emplace(std::move(*started));
  set_status("Humming into notes\u2026");
}

void App::hum_step() {
  if (!hum) return;
  const Instant now = clock();
  hum_heard(hum->detect(settings, now), now);
}

void App::hum_heard(std::optional<double> semitone, Instant now) {
  const float beat = frame_recording_beat();
  if (settings.hum_glide) {
    hum_glide_mode(semitone, now, beat);
  } else {
    hum_note_mode(semitone, now, beat);
  }
}

void App::hum_note_mode(std::optional<double> semitone, Instant now, float beat) {
  if (!semitone) {
    hum_candidate.reset();
    hum_silence_timer(now);
    hum_grow(beat);
    return;
  }
  hum_silence.reset();
  const std::int32_t heard = heard_semitone(*semitone, hum_pitch, settings.hum_hysteresis);
  if (hum_pitch == heard) {
    hum_candidate.reset();
    hum_grow(beat);
    return;
  }
  const Instant since = hum_candidate && hum_candidate->semitone == heard && hum_candidate->since ? *hum_candidate->since : now;
  if (whole_milliseconds(now, since) < settings.hum_change_hold_ms) {
    hum_candidate = input::HumCandidate{heard, since};
    hum_grow(beat);
    return;
  }
  hum_candidate.reset();
  if (const auto ended = std::exchange(hum_note, std::nullopt)) finish_live_note(*ended, beat);
  hum_confirm(heard);
  hum_grow(recording_beat());
}

void App::hum_confirm(std::int32_t semitone) {
  hum_note = add_live_note(static_cast<float>(semitone));
  if (hum_note) {
    hum_pitch = semitone;
  } else {
    hum_pitch.reset();
  }
}

bool App::hum_note_lost(float beat) {
  if (!hum_note || still_written(*hum_note)) return false;
  // The note went away under the voice; the next confirmed pitch starts another.
  hum_note.reset();
  hum_pitch.reset();
  hum_glide.clear();
  rest_cursor_at(beat);
  return true;
}

void App::hum_grow(float beat) {
  if (!hum_note || hum_note_lost(beat)) return;
  sheet_set_duration(hum_note->layer, hum_note->note, std::fmax(beat - hum_note->start, recording_minimum_duration()));
  reserialize();
}

void App::hum_silence_timer(Instant now) {
  if (!hum_note) return;
  if (!hum_silence) hum_silence = now;
  if (whole_milliseconds(now, *hum_silence) < settings.hum_silence_hold_ms) return;
  hum_finish();
  hum_pitch.reset();
  hum_silence.reset();
}

void App::hum_glide_mode(std::optional<double> semitone, Instant now, float beat) {
  if (!semitone) {
    hum_candidate.reset();
    hum_silence_timer(now);
    return;
  }
  hum_silence.reset();
  const float y = static_cast<float>(*semitone);
  if (!hum_note) {
    hum_note = add_live_note(y);
    hum_glide.clear();
    if (hum_note) hum_glide.push_back({hum_note->start, hum_note->pitch});
    return;
  }
  if (hum_note_lost(beat)) return;
  const float x = std::fmax(beat, hum_note->start + recording_minimum_duration());
  const bool changed = glide_changes_semitone(hum_glide, y);
  hum::extend_curve(hum_glide, {x, y}, glide_tolerance);
  sheet_set_trajectory(hum_note->layer, hum_note->note, hum_glide);
  if (changed) reveal = input::RevealPitch{y};
  reserialize();
}

void App::hum_finish() {
  hum_glide.clear();
  if (const auto ended = std::exchange(hum_note, std::nullopt)) finish_live_note(*ended, recording_beat());
}

}  // namespace tavrin
