/*
 * Checks the step that turns a layer's effects into ones that no longer need the song: delays in
 * beats become echoes in seconds, and named reverbs become reverbs with settings read from the
 * document. Most tests pass hand-made effects through the resolved helper. The last one follows
 * the whole path, from document text through the song's layers and the resolved effects to
 * samples.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "ostrel/track/player/bank.hpp"
#include "ostrel/track/player/effects.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "stereo_signal.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::effects {
namespace {

using multisong::TrackSections;
using song::Effect;

TrackSections read(std::string_view text) { return testing::read_document(text).sections; }

// The two names differ only in case and have different settings, so a lookup that ignored case
// would show up.
constexpr std::string_view presets =
    "# Reverb\n\n## hall\nroom_size 0.8\ndecay 0.6\nmix 0.3\npredelay 0.02\n\n"
    "## Hall\nroom_size 0.1\ndecay 0.1\nmix 0.1\npredelay 0\n";

std::vector<Effect> resolved(const std::vector<Effect>& effects, const song::Tempo& tempo,
                             const TrackSections& document) {
  const auto result = apply_layer_effects(effects, tempo, bank::DocumentBank(document));
  EXPECT_TRUE(result) << (result ? "" : result.error().message());
  // A failure is recorded but does not stop the caller, which then gets an empty list; tests that
  // index the result assert its size first.
  return result.value_or(std::vector<Effect>{});
}

TEST(ApplyLayerEffects, ADelaySyncBecomesAnEchoOfItsBeatsInSeconds) {
  const TrackSections document;
  // At 120 beats a minute one beat lasts 60 / 120 = 0.5 s. Feedback and mix carry over unchanged.
  const auto effects = resolved({{Effect::DelaySync{1.0f, 0.4f, 0.6f}}}, song::Tempo{120.0f, 1.0f, 8.0f}, document);
  EXPECT_EQ(effects, (std::vector<Effect>{{Effect::Echo{0.5f, 0.4f, 0.6f}}}));
}

TEST(ApplyLayerEffects, ARampingTempoBendsTheDelay) {
  const TrackSections document;
  const song::Tempo speeding_up{120.0f, 2.0f, 4.0f};
  const auto effects = resolved({{Effect::DelaySync{2.0f, 0.0f, 1.0f}}}, speeding_up, document);
  ASSERT_EQ(effects.size(), 1u);
  const auto* echo = std::get_if<Effect::Echo>(&effects[0].kind);
  ASSERT_NE(echo, nullptr);
  // The delay is the time of beat 2 counted from the start of the tempo. At a steady 120 that
  // would be 1.0 s; the speeding up brings it to between 0.8 and 0.9 s.
  EXPECT_EQ(echo->delay, speeding_up.seconds_at(2.0f));
  EXPECT_LT(echo->delay, 0.9f);
  EXPECT_GT(echo->delay, 0.8f);
}

TEST(ApplyLayerEffects, APresetBecomesAReverbWithItsSettings) {
  const TrackSections document = read(presets);
  const auto effects = resolved({{Effect::PresetReverb{"hall"}}, {Effect::PresetReverb{"Hall"}}}, {}, document);
  EXPECT_EQ(effects, (std::vector<Effect>{{Effect::Reverb{0.8f, 0.6f, 0.3f, 0.02f}},
                                          {Effect::Reverb{0.1f, 0.1f, 0.1f, 0.0f}}}));
}

TEST(ApplyLayerEffects, AnUnknownPresetFails) {
  const TrackSections document = read(presets);
  // The lowpass would resolve by itself, yet one unknown name fails the whole call rather than
  // giving a shorter list.
  const std::vector<Effect> effects = {{Effect::Lowpass{500.0f}}, {Effect::PresetReverb{"HALL"}}};
  const auto result = apply_layer_effects(effects, {}, bank::DocumentBank(document));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "unknown reverb 'HALL'");
}

TEST(ApplyLayerEffects, EveryOtherEffectIsCopiedInOrder) {
  const TrackSections document;
  const std::vector<Effect> effects = {
      {Effect::Lowpass{800.0f}},
      {Effect::Highpass{120.0f}},
      {Effect::LowpassParam{"cut", 8000.0f, 400.0f}},
      {Effect::HighpassParam{"air", 20.0f, 2000.0f}},
      {Effect::Echo{0.3f, 0.4f, 0.5f}},
      {Effect::Tremolo{5.0f, 0.5f}},
      {Effect::Bitcrusher{8}},
      {Effect::Compressor{0.5f, 4.0f, 0.01f, 0.2f}},
      {Effect::Eq{3.0f, -3.0f, 200.0f, 4000.0f}},
      {Effect::Reverb{0.5f, 0.5f, 0.2f, 0.01f}},
  };
  // The filters steered by parameters come back with their names too, since parameter values play
  // no part in this step.
  EXPECT_EQ(resolved(effects, {}, document), effects);
  EXPECT_TRUE(resolved({}, {}, document).empty());
}

TEST(ApplyLayerEffects, ALayersEffectLinesResolveAgainstItsSong) {
  const TrackSections document = read(
      "# Songs\n\n## main\n@tempo 60\n@layer pad\n\n"
      "# Layers\n\n## pad\n@effect delay_sync 0.5 0 1\n@effect reverb hall\npad 0 0 4\n\n" +
      std::string(presets));
  const auto song = song_layers::resolve_song_layers(document, "main");
  ASSERT_TRUE(song) << song.error().message();
  const auto effects = resolved(song->layers.front()->effects, song->tempo, document);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0], (Effect{Effect::Echo{0.5f, 0.0f, 1.0f}}));
  EXPECT_EQ(effects[1], (Effect{Effect::Reverb{0.8f, 0.6f, 0.3f, 0.02f}}));
  // Half a beat at 60 beats per minute: an impulse comes back 22050 frames later.
  std::vector<float> buffer = testing::stereo_impulse(22051);
  // The reverb is left out because it would scale and smear the impulse.
  const std::vector<Effect> echo_only = {effects[0]};
  apply_effects(buffer, echo_only, testing::test_rate, song->params);
  // A mix of 1 drops the dry impulse, and with no feedback it returns once at full level. The
  // buffer holds frames 0 to 22050, so the echo lands on the very last one.
  EXPECT_EQ(testing::sample_at(buffer, 0), 0.0f);
  EXPECT_EQ(testing::sample_at(buffer, 22050), 1.0f);
}

}  // namespace
}  // namespace ostrel::track::player::effects
