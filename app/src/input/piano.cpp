// The computer keyboard as a piano: a held key sounds a sustained voice of the
// active sound until its release, and, while recording, writes a note.

#include <memory>
#include <vector>

#include "ostrel/playback/sources.hpp"
#include "ostrel/track/player/voices.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/input/model_bank.hpp"

namespace tavrin {

namespace {

namespace voices = ostrel::track::player::voices;
using ostrel::playback::GeneratorSource;

// A held voice plays at full level: what the player hears should match the keys'
// loudness whatever the song's master volume.
constexpr float piano_gain = 1.0f;

}  // namespace

void App::handle_piano_keys(uikit::FrameInput& input, bool text_focus) {
  for (const input::PianoKeyEvent& event : input::read_piano_keys(input.events())) {
    if (!event.pressed) {
      release_piano_key(event.key);
    } else if (!text_focus) {
      input.consume_at(event.event);
      press_piano_key(event.key, event.offset);
    }
  }
}

void App::press_piano_key(input::PianoKey key, std::int32_t offset) {
  const std::int32_t pitch = input::piano_pitch(offset, piano_octave);
  // A press without a release since the last one (the release went to another
  // window) would otherwise leave the first voice sounding with no handle left.
  if (const auto held = piano_voices.find(key); held != piano_voices.end()) {
    held->second.release();
    piano_voices.erase(held);
  }
  const std::string sound = active_sound_name();
  const input::ModelBank bank(model());
  auto sustained = voices::sound_sustained(bank, sound, static_cast<float>(pitch));
  if (sustained) {
    if (audio) audio->play(std::make_unique<GeneratorSource<ostrel::synth::Voice>>(std::move(sustained->first), piano_gain));
    piano_voices.emplace(key, std::move(sustained->second));
  } else {
    piano_play(static_cast<float>(pitch));
  }
  if (recording && !recording_notes.contains(key)) record_piano_note(key, pitch);
}

void App::release_piano_key(input::PianoKey key) {
  if (const auto held = piano_voices.find(key); held != piano_voices.end()) {
    held->second.release();
    piano_voices.erase(held);
  }
  const auto recorded = recording_notes.find(key);
  if (recorded == recording_notes.end()) return;
  const RecordingNote note = recorded->second;
  recording_notes.erase(recorded);
  finish_live_note(note, recording_beat());
}

void App::release_held_keys() {
  std::vector<input::PianoKey> held;
  for (const auto& entry : piano_voices) held.push_back(entry.first);
  for (const auto& entry : recording_notes) {
    if (!piano_voices.contains(entry.first)) held.push_back(entry.first);
  }
  for (const input::PianoKey key : held) release_piano_key(key);
}

void App::shift_piano_octave(std::int32_t steps) { piano_octave = input::shifted_octave(piano_octave, steps); }

}  // namespace tavrin
