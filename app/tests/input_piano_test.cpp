/*
 * Plays the computer keyboard as a piano and checks the sound that comes out as well as the app's
 * state. Tests that listen first call hear_sound, then send key events and pull samples at 48 kHz,
 * so 4800 samples are a tenth of a second. They skip the attack before measuring a pitch, and skip
 * the release before expecting exact silence. A held key has an entry in piano_voices and, while
 * recording, one in recording_notes; a release or a loss of focus must clear both. The last tests
 * cover auditions, the choice of sound and which layers are active or audible.
 */
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "input_fixture.hpp"
#include "tavrin/ui/editor_window.hpp"

namespace tavrin::test {
namespace {

// The strongest frequency of a 48 kHz signal, between FFT bins by the parabola
// through the peak and its neighbours.
double strongest_frequency(const std::vector<float>& samples) {
  const int n = static_cast<int>(samples.size());
  std::vector<double> in(samples.begin(), samples.end());
  // A real signal of n samples has n / 2 + 1 distinct bins; the rest of the spectrum mirrors them.
  std::vector<fftw_complex> out(static_cast<std::size_t>(n / 2 + 1));
  // FFTW_ESTIMATE plans without touching the arrays. A measuring plan would overwrite the samples
  // already copied in.
  const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> magnitude(out.size());
  for (std::size_t bin = 0; bin < out.size(); ++bin) magnitude[bin] = std::hypot(out[bin][0], out[bin][1]);
  // The first and last bins are left out of the search, so the peak has a neighbour on both sides
  // for the parabola.
  const auto top = static_cast<std::size_t>(std::max_element(magnitude.begin() + 1, magnitude.end() - 1) - magnitude.begin());
  const double a = magnitude[top - 1], b = magnitude[top], c = magnitude[top + 1];
  // The shift leans towards the louder neighbour: magnitudes 1, 3 and 2 give 0.5 * -1 / -3, about
  // 0.17 of a bin upwards.
  const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
  // A bin is 48000 / n Hz wide, which is 1 Hz for the one-second signals used below.
  return (static_cast<double>(top) + shift) * 48000.0 / n;
}

TEST_F(LiveInputTest, TheHomeKeySoundsA440UntilItsRelease) {
  hear_sound();
  keys({down(SDL_SCANCODE_F)});
  ASSERT_TRUE(app.piano_voices.contains(SDL_SCANCODE_F));
  (void)pull(4800);  // past the attack
  EXPECT_NEAR(strongest_frequency(pull(48000)), 440.0, 1.0);
  keys({up(SDL_SCANCODE_F)});
  EXPECT_TRUE(app.piano_voices.empty());
  (void)pull(4800);  // the release
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, TheOctaveShiftMovesTheKeysByTwelve) {
  hear_sound();
  app.shift_piano_octave(1);
  keys({down(SDL_SCANCODE_F)});
  (void)pull(4800);
  EXPECT_NEAR(strongest_frequency(pull(48000)), 880.0, 1.0);
}

TEST_F(LiveInputTest, ASecondPressWithoutReleaseLeavesNoVoiceBehind) {
  hear_sound();
  // The release of the first press went to another window.
  keys({down(SDL_SCANCODE_F)});
  (void)pull(480);
  keys({down(SDL_SCANCODE_F)});
  (void)pull(480);
  // One release has to silence both presses. A first voice that was replaced without being ended
  // would still be heard in the last pull.
  keys({up(SDL_SCANCODE_F)});
  (void)pull(4800);
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, AKeyTappedWithinOneFrameIsNotLeftSounding) {
  hear_sound();
  keys({down(SDL_SCANCODE_G), up(SDL_SCANCODE_G)});
  EXPECT_TRUE(app.piano_voices.empty());
  (void)pull(4800);
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, LosingTheWindowFocusReleasesEveryHeldKey) {
  hear_sound();
  app.toggle_recording();
  keys({down(SDL_SCANCODE_F), down(SDL_SCANCODE_J)});
  ASSERT_EQ(app.recording_notes.size(), 2u);
  wait_beats(1.0);
  // No release events will come for these keys, so this call ends the voices and also finishes the
  // recorded notes at the length held so far.
  app.release_held_keys();
  EXPECT_TRUE(app.piano_voices.empty());
  EXPECT_TRUE(app.recording_notes.empty());
  EXPECT_FLOAT_EQ(lead_note(0).duration(), 1.0f);
  EXPECT_FALSE(app.recording_clock);
  (void)pull(4800);
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST(EditorWindowFocus, TheWindowLosingFocusReleasesTheHeldKeys) {
  ui::EditorWindow window(std::make_unique<App>(App::Bare{}));
  App& app = window.app();
  // Recording is on so that the held key leaves an entry in recording_notes; its disappearance
  // shows that the window passed the loss of focus on to the app.
  app.toggle_recording();
  app.press_piano_key(SDL_SCANCODE_F, 0);
  ASSERT_FALSE(app.recording_notes.empty());
  window.focus_lost();
  EXPECT_TRUE(app.piano_voices.empty());
  EXPECT_TRUE(app.recording_notes.empty());
}

TEST_F(LiveInputTest, WithTextFocusPressesAreIgnoredButReleasesStillEndVoices) {
  hear_sound();
  keys({down(SDL_SCANCODE_F)});
  // With text focus, the empty map shows two things: the press of G started no voice, and the
  // release of F still ended the one held from before.
  keys({down(SDL_SCANCODE_G), up(SDL_SCANCODE_F)}, true);
  EXPECT_TRUE(app.piano_voices.empty());
  (void)pull(4800);
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, APlayedPressIsConsumedSoNoShortcutActsOnIt) {
  uikit::FrameInput input;
  input.begin_frame();
  input.push_key(down(SDL_SCANCODE_F));
  input.push_key(down(SDL_SCANCODE_F1));
  app.handle_piano_keys(input, false);
  EXPECT_TRUE(input.events()[0].consumed);
  // F1 plays no note, so it must stay unconsumed and free for shortcuts.
  EXPECT_FALSE(input.events()[1].consumed);
}

TEST_F(LiveInputTest, WithoutOutputTheKeysStaySilentAndStillRecord) {
  app.toggle_recording();
  keys({down(SDL_SCANCODE_F)});
  wait_beats(0.6);
  keys({up(SDL_SCANCODE_F)});
  ASSERT_EQ(app.model().layers[0].notes.size(), 1u);
}

// Three held keys on the default sound once put 7 % of the samples at full scale.
TEST_F(LiveInputTest, AChordOfHeldKeysIsSoftClippedNotCutAtFullScale) {
  hear_sound();
  // With no choice and no sounds left, the active sound falls back to "default", which is created
  // on demand.
  app.chosen_sound.reset();
  app.model().sounds.clear();
  keys({down(SDL_SCANCODE_F), down(SDL_SCANCODE_H), down(SDL_SCANCODE_K)});
  (void)pull(4800);  // past the attack
  const std::vector<float> chord = pull(48000);
  const auto at_full_scale = std::ranges::count_if(chord, [](float sample) { return std::fabs(sample) >= 0.999f; });
  EXPECT_GT(peak(chord), 0.8f);  // loud enough to reach the clip
  EXPECT_EQ(at_full_scale, 0);
}

TEST_F(LiveInputTest, AnAuditionSoundsForSevenTenthsOfASecond) {
  hear_sound();
  // An audition has no key to release and must end by itself. The two pulls cover 36000 samples,
  // or 0.75 seconds, just past its end.
  app.audition("beep", 0.0f, "");
  EXPECT_GT(peak(pull(24000)), 0.1f);  // 0.5 s
  (void)pull(12000);                    // to 0.75 s
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, AnAuditionOfASoundTheSongLacksIsSilent) {
  hear_sound();
  app.audition("nothing", 0.0f, "");
  EXPECT_EQ(peak(pull(4800)), 0.0f);
}

TEST_F(LiveInputTest, ASungAuditionWithoutTextTakesTheNextSyllable) {
  hear_sound();
  ostrel::song::Sound singer;
  singer.voice = "female";
  app.model().sounds.emplace("choir", singer);
  app.syllable_counter = 3;
  // Text of blanks alone counts as no text, so a syllable is taken and the counter moves from 3 to
  // 4. The given text "lo" below leaves it at 4.
  app.audition("choir", 0.0f, "  ");
  EXPECT_EQ(app.syllable_counter, 4u);
  EXPECT_GT(peak(pull(24000)), 0.0f);
  app.audition("choir", 0.0f, "lo");
  EXPECT_EQ(app.syllable_counter, 4u);
}

TEST_F(LiveInputTest, ASungSoundPlaysItsKeysAsAuditions) {
  hear_sound();
  ostrel::song::Sound singer;
  singer.voice = "female";
  app.model().sounds.emplace("choir", singer);
  app.chosen_sound = "choir";
  keys({down(SDL_SCANCODE_F)});
  // A sung key leaves no voice to hold or release; it takes a syllable and sounds as an audition
  // does.
  EXPECT_TRUE(app.piano_voices.empty());
  EXPECT_EQ(app.syllable_counter, 1u);
  EXPECT_GT(peak(pull(24000)), 0.0f);
}

TEST_F(LiveInputTest, TheActiveSoundFallsBackToTheDefault) {
  app.chosen_sound = "gone";
  // Asking for the name also repairs the state: the missing choice is replaced in chosen_sound,
  // and an empty song gains the sound "default".
  EXPECT_EQ(app.active_sound_name(), "beep");
  EXPECT_EQ(app.chosen_sound, "beep");
  app.model().sounds.clear();
  EXPECT_EQ(app.active_sound_name(), "default");
  EXPECT_TRUE(app.model().sounds.contains("default"));
}

TEST_F(LiveInputTest, LayerQueriesFollowSelectionMuteAndSolo) {
  auto& layers = app.model().layers;
  layers.push_back(layers[0]);
  layers.push_back(layers[0]);
  app.focus_track(2);
  EXPECT_EQ(app.focused_track, 2u);
  EXPECT_EQ(app.selected_tracks, (std::set<std::size_t>{2}));
  // There are three layers, so index 7 is out of range and leaves the focus where it was.
  app.focus_track(7);
  EXPECT_EQ(app.focused_track, 2u);
  EXPECT_TRUE(app.track_active(2));
  EXPECT_FALSE(app.track_active(0));
  // An empty selection restricts nothing: track 0, inactive while only track 2 was selected, is
  // active again.
  app.selected_tracks.clear();
  EXPECT_TRUE(app.track_active(0));

  layers[1].mute = true;
  EXPECT_TRUE(app.track_audible(0));
  EXPECT_FALSE(app.track_audible(1));
  layers[0].solo = true;
  layers[1].solo = true;
  EXPECT_TRUE(app.track_audible(0));
  EXPECT_FALSE(app.track_audible(1));  // soloed but muted
  // Once some layer is soloed, a layer without solo is silent even if it is not muted. Index 3 is
  // past the last layer and counts as inaudible.
  EXPECT_FALSE(app.track_audible(2));
  EXPECT_FALSE(app.track_audible(3));
}

}  // namespace
}  // namespace tavrin::test
