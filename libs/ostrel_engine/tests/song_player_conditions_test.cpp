/*
 * Checks the small calculations that steer a playing song: how a parameter's value is found and
 * turned into volume, pan, cutoff and speed, and how jump conditions and jump tempos are decided.
 * Parameters come from two maps, the live values being asked before the defaults. Conditions are
 * tested through a Playback, which carries the random state from one draw to the next, so the
 * order of random draws matters. NaN, missing and overflowing values are given to see that each
 * ends in a defined result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ostrel/track/player/song_player/bindings.hpp"
#include "ostrel/track/player/song_player/playback.hpp"

namespace ostrel::track::player::song_player {
namespace {

using multisong::Comparison;
using multisong::ConditionSource;
using multisong::JumpCondition;

// Compares unequal to everything, itself included, so the tests expect fixed results from it
// instead of comparing with it.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

JumpCondition condition(ConditionSource source, Comparison comparison, float value) {
  return JumpCondition{std::move(source), comparison, value};
}

TEST(ParamBindings, ParamsAreLookedUpInTheLiveValuesThenTheDefaults) {
  const ParamMap live{{"energy", 0.9f}, {"bad", nan}};
  const ParamMap defaults{{"energy", 0.2f}, {"calm", 0.4f}};
  EXPECT_EQ(param_value("energy", live, defaults), 0.9f);
  EXPECT_EQ(param_value("calm", live, defaults), 0.4f);
  // A name in neither map reads as 0, and so does a live value that is NaN.
  EXPECT_EQ(param_value("missing", live, defaults), 0.0f);
  EXPECT_EQ(param_value("bad", live, defaults), 0.0f);
}

TEST(ParamBindings, TheFormulasOfVolumePanCutoffAndSpeed) {
  const ParamMap none;
  struct Case {
    float value;
    float volume;  // scale 0.5
    float pan;     // -1 .. 1
    float cutoff;  // 200 .. 4000 Hz
    float speed;   // scale 1
  };
  for (const Case c : {Case{1.6f, 0.8f, 1.0f, 4000.0f, 1.6f}, Case{0.75f, 0.375f, 0.5f, 3050.0f, 0.75f},
                       Case{0.5f, 0.25f, 0.0f, 2100.0f, 0.5f}, Case{-2.0f, 0.0f, -1.0f, 200.0f, 0.0f},
                       Case{3.0f, 1.5f, 1.0f, 4000.0f, 3.0f}, Case{nan, 0.0f, -1.0f, 200.0f, 0.0f}}) {
    const ParamMap live{{"p", c.value}};
    EXPECT_FLOAT_EQ(eval_volume_binding({"p", 0.5f}, live, none), c.volume) << c.value;
    EXPECT_FLOAT_EQ(eval_pan_binding({"p", -1.0f, 1.0f}, live, none), c.pan) << c.value;
    EXPECT_FLOAT_EQ(eval_cutoff_binding({"p", 200.0f, 4000.0f}, live, none), c.cutoff) << c.value;
    EXPECT_FLOAT_EQ(eval_tempo_speed({"p", 1.0f}, live, none), c.speed) << c.value;
  }
  EXPECT_EQ(eval_volume_binding({"absent", 0.5f}, none, none), 0.0f);
  EXPECT_EQ(eval_tempo_speed({"absent", 2.0f}, none, none), 1.0f) << "a missing param plays at the song's tempo";
  EXPECT_EQ(eval_tempo_speed({"p", 2.0f}, none, ParamMap{{"p", 0.0f}}), 0.0f) << "a param set to 0 stops it";
  // The interpolation gives 0 Hz here, but the cutoff never comes out below 1.
  EXPECT_EQ(eval_cutoff_binding({"p", 0.0f, 0.0f}, none, none), 1.0f);
  // The product exceeds the range of a float and becomes infinite; such a volume turns into
  // silence.
  EXPECT_EQ(eval_volume_binding({"p", 1e30f}, ParamMap{{"p", 1e30f}}, none), 0.0f);
}

// The result is the union of both maps: a live value replaces the default of its name, and one
// without a default is kept.
TEST(ParamBindings, EffectiveParamsLayTheLiveValuesOverTheDefaults) {
  const ParamMap params = effective_params({{"a", 1.0f}, {"b", 2.0f}}, {{"b", 5.0f}, {"extra", 7.0f}});
  EXPECT_EQ(params, (ParamMap{{"a", 1.0f}, {"b", 5.0f}, {"extra", 7.0f}}));
}

TEST(JumpConditions, TheFirstRandomDrawOfAPlaybackIsFixed) {
  Playback playback;
  EXPECT_EQ(xorshift32(initial_random_state), 0xE124B63Au);
  // The limit lies just above the first draw of about 0.8794664, so the condition holds only if
  // exactly this number is drawn. The test also moves the state on by one step, as the next line
  // checks.
  EXPECT_TRUE(playback.test_condition(condition({ConditionSource::Random{}}, Comparison::Less, 0.8794665f), 0, {}, {}));
  EXPECT_EQ(playback.rng, 0xE124B63Au);
  EXPECT_FLOAT_EQ(unit_draw(0xE124B63Au), 0.87946641f);
  // The highest state maps to exactly 1, so the range of draws includes its upper end.
  EXPECT_EQ(unit_draw(0xFFFFFFFFu), 1.0f);
}

// Xorshift only shifts and xors its state, so 0 is followed by 0 and the state never leaves it.
TEST(JumpConditions, ASeedOfZeroDrawsZeroForEver) {
  Playback playback;
  playback.rng = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(playback.test_condition(condition({ConditionSource::Random{}}, Comparison::Equal, 0.0f), 0, {}, {}));
  }
}

TEST(JumpConditions, ComparisonsOfParamsAndPlays) {
  struct Case {
    Comparison comparison;
    float value;
    float param;
    bool holds;
  };
  // With NaN, NotEqual holds and the other comparisons tried fail, as in ordinary floating-point
  // arithmetic.
  const Case cases[] = {
      {Comparison::Less, 0.5f, 0.4f, true},          {Comparison::Less, 0.5f, 0.5f, false},
      {Comparison::LessEqual, 0.5f, 0.5f, true},     {Comparison::Greater, 0.5f, 0.6f, true},
      {Comparison::Greater, 0.5f, 0.5f, false},      {Comparison::GreaterEqual, 0.5f, 0.5f, true},
      {Comparison::Equal, 0.5f, 0.5f, true},         {Comparison::NotEqual, 0.5f, 0.5f, false},
      {Comparison::NotEqual, nan, 0.5f, true},       {Comparison::Equal, nan, 0.5f, false},
      {Comparison::GreaterEqual, nan, 0.5f, false},
  };
  Playback playback;
  for (const Case& c : cases) {
    const ParamMap live{{"mood", c.param}};
    // The default of 99 would change several outcomes, so the table also shows that the live value
    // is the one compared.
    EXPECT_EQ(playback.test_condition(condition({ConditionSource::Param{"mood"}}, c.comparison, c.value), 0, live,
                                      {{"mood", 99.0f}}),
              c.holds)
        << static_cast<int>(c.comparison) << " " << c.value;
  }
  // Param conditions draw nothing: the random sequence stays where it was, and later random jumps
  // do not depend on how many of them were tested.
  EXPECT_EQ(playback.rng, initial_random_state);
  // The number after the condition is the play count: 1 is less than 2, while 2 no longer is.
  const auto fewer_than_two = condition({ConditionSource::Plays{}}, Comparison::Less, 2.0f);
  EXPECT_TRUE(playback.test_condition(fewer_than_two, 1, {}, {}));
  EXPECT_FALSE(playback.test_condition(fewer_than_two, 2, {}, {}));
}

TEST(JumpConditions, TheTempoRuleOfAJump) {
  const song::Tempo current{100.0f, 1.2f, 8.0f};
  EXPECT_FALSE(tempo_override({multisong::JumpTempo::Keep{}}, current));
  EXPECT_EQ(tempo_override({multisong::JumpTempo::Fixed{90.0f}}, current), 90.0f);
  // Carry multiplies the tempo now in effect: 100 * 1.2 * 1.5 = 180. Keep gives no override at
  // all.
  EXPECT_FLOAT_EQ(tempo_override({multisong::JumpTempo::Carry{1.5f}}, current).value(), 180.0f);
}

}  // namespace
}  // namespace ostrel::track::player::song_player
