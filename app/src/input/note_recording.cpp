// Notes written from held piano keys: each starts at the recording beat when its key
// goes down, grows every frame while held, and ends on the snap grid at its release.
// While the transport is stopped or paused the editor's own clock moves the cursor
// at the song's tempo, so keys played one after another give consecutive notes.

#include <cmath>
#include <utility>

#include "ostrel/song/playable_tempo.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/input/note_timing.hpp"

namespace tavrin {

namespace {

// Note starts and pitches come back from the text with their written digits; a
// note within this much of the recorded one is taken to be it.
constexpr float same_note_tolerance = 1e-4f;

bool near(float a, float b) { return std::fabs(a - b) <= same_note_tolerance; }

}  // namespace

void App::toggle_recording() {
  recording = !recording;
  if (recording) {
    // Humming writes notes too: it ends as its own toggle would end it.
    if (hum) toggle_hum();
    return;
  }
  finish_all_recorded_notes();
}

float App::recording_beat() const {
  if (transport_running()) return current_play_beat().value_or(play_position);
  if (recording_clock) {
    const double seconds = std::chrono::duration<double>(clock() - recording_clock->started).count();
    return input::clock_beat(recording_clock->beat, seconds, ostrel::song::playable_bpm(model().bpm));
  }
  return play_position;
}

float App::recording_minimum_duration() const {
  return input::minimum_duration(snap, active_sound(), ostrel::song::playable_bpm(model().bpm));
}

float App::frame_recording_beat() {
  const float beat = recording_beat();
  // The cursor follows the clock, so the sheet shows where the next note goes.
  if (!transport_running() && recording_clock) play_position = beat;
  return beat;
}

void App::start_recording_clock() {
  if (!transport_running() && !recording_clock) recording_clock = input::RecordingClock{clock(), play_position};
}

void App::grow_recorded_notes() {
  if (recording_notes.empty()) return;
  const float beat = frame_recording_beat();
  const float minimum = recording_minimum_duration();
  std::erase_if(recording_notes, [this](const auto& entry) { return !still_written(entry.second); });
  if (recording_notes.empty()) {
    // Every held note went away under the keys: the clock stops here.
    rest_cursor_at(beat);
    return;
  }
  for (const auto& [key, note] : recording_notes) sheet_set_duration(note.layer, note.note, std::fmax(beat - note.start, minimum));
  reserialize();
}

void App::finish_all_recorded_notes() {
  const float beat = recording_beat();
  const auto held = std::exchange(recording_notes, {});
  for (const auto& [key, note] : held) finish_live_note(note, beat);
}

void App::record_piano_note(input::PianoKey key, std::int32_t pitch) {
  const std::optional<RecordingNote> added = add_live_note(static_cast<float>(pitch));
  if (added) {
    recording_notes.emplace(key, *added);
  } else if (recording_notes.empty()) {
    // No note holds the clock: left running it would place the next key's note
    // as far on as this key was held.
    recording_clock.reset();
  }
}

std::optional<RecordingNote> App::add_live_note(float pitch) {
  start_recording_clock();
  const float start = input::snapped(recording_beat(), snap);
  const float duration = recording_minimum_duration();
  const auto added = sheet_add_note(pitch, start, duration);
  if (!added) return std::nullopt;
  // The sheet may have moved the note into its range; what it wrote is what the
  // later growth checks against.
  const auto written = sheet_note_fields(added->first, added->second);
  if (!written) return std::nullopt;
  const RecordingNote note{added->first, added->second, written->start, written->pitch};
  reveal = input::RevealNote{note.layer, note.start, note.start + duration, note.pitch};
  return note;
}

bool App::still_written(const RecordingNote& note) const {
  const auto written = sheet_note_fields(note.layer, note.note);
  return written && near(written->start, note.start) && near(written->pitch, note.pitch);
}

void App::finish_live_note(const RecordingNote& note, float beat) {
  const float duration = input::finished_duration(beat - note.start, recording_minimum_duration(), snap);
  if (still_written(note)) {
    sheet_set_duration(note.layer, note.note, duration);
    reserialize();
  }
  rest_cursor_at(note.start + duration);
}

void App::rest_cursor_at(float end) {
  if (transport_running() || !recording_notes.empty()) return;
  const bool clock_ran = std::exchange(recording_clock, std::nullopt).has_value();
  play_position = clock_ran ? end : std::fmax(play_position, end);
}

}  // namespace tavrin
