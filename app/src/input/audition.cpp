// Single notes sounded at once: auditions of the sheet, the inspector and the piano
// gutter, and the sound that new notes and the piano keys use.

#include <chrono>
#include <cmath>
#include <memory>

#include "ostrel/playback/sources.hpp"
#include "ostrel/track/player/voices.hpp"
#include "ostrel/track/speech.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/input/model_bank.hpp"

namespace tavrin {

namespace {

namespace voices = ostrel::track::player::voices;
using ostrel::playback::GeneratorSource;

constexpr float audition_seconds = 0.7f;
// A preview of a sound whose envelope the document sets to hours still ends.
constexpr float longest_preview_seconds = 10.0f;

}  // namespace

void App::audition(const std::string& sound, float pitch, std::string_view text) {
  sound_note(sound, pitch, text, audition_seconds);
}

void App::preview_sound(const std::string& sound) {
  const auto found = model().sounds.find(sound);
  if (found == model().sounds.end()) return;
  const float envelope = found->second.attack.seconds + found->second.decay.seconds;
  // NaN gives way to the audition's length.
  sound_note(sound, 0.0f, {}, std::fmin(std::fmax(envelope, audition_seconds), longest_preview_seconds));
}

void App::sound_note(const std::string& sound, float pitch, std::string_view text, float seconds) {
  if (!audio) return;
  const auto found = model().sounds.find(sound);
  if (found == model().sounds.end()) return;
  if (!found->second.voice.empty()) {
    const std::string sung{tamsel::is_blank(text) ? input::next_syllable(syllable_counter) : text};
    auto clip = ostrel::track::speech::sing_note(found->second, sung, pitch, seconds);
    if (clip) audio->play(std::make_unique<GeneratorSource<ostrel::track::speech::SungClip>>(std::move(*clip), master_volume));
    return;
  }
  const input::ModelBank bank(model());
  auto voice = voices::sound_oneshot(bank, sound, pitch, std::chrono::duration<double>(seconds), 0);
  if (voice) play_preview(std::move(*voice));
}

void App::piano_play(float pitch) {
  const std::string sound = active_sound_name();
  const std::string syllable{input::next_syllable(syllable_counter)};
  audition(sound, pitch, syllable);
}

void App::play_preview(ostrel::synth::Voice voice) {
  if (audio) audio->play(std::make_unique<GeneratorSource<ostrel::synth::Voice>>(std::move(voice), master_volume));
}

const ostrel::song::Sound* App::active_sound() const {
  const auto& sounds = model().sounds;
  if (chosen_sound) {
    if (const auto found = sounds.find(*chosen_sound); found != sounds.end()) return &found->second;
  }
  // The sound `active_sound_name` would settle on, without adding one.
  return sounds.empty() ? nullptr : &sounds.begin()->second;
}

}  // namespace tavrin
