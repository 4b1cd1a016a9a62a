// A layer's effects ring on past its last note until they have died away below
// -90 dBFS, a few seconds at most, in its render, its stream, the song's export and
// stems and live playback; a looping layer keeps its loop's length, and the song's
// own length stays that of its music.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ostrel/system.hpp"
#include "ostrel/track/export.hpp"
#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "tavrin_test/track_document.hpp"

namespace ostrel::track::player::render {
namespace {

using multisong::Layer;
using song::Effect;
using song::Note;
using testing::steady;

// -90 dBFS.
constexpr float silent_level = 3.1622777e-5f;
constexpr std::size_t frames_per_second = 44100;
// The longest an effect may ring on past the music.
constexpr std::size_t longest_tail = 8 * frames_per_second;

std::span<const float> frames_of(std::span<const float> stereo, std::size_t first, std::size_t count) {
  return stereo.subspan(2 * first, 2 * count);
}

// The last `count` frames.
std::span<const float> last_frames(std::span<const float> stereo, std::size_t count) {
  return stereo.subspan(stereo.size() - 2 * count);
}

struct EffectTailTest : ::testing::Test {
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};

  EffectTailTest() { fixture.sound("sine", testing::tone()); }

  // A sine held from the start to beat 10.8: 5.4 s at 120 beats a minute.
  Layer& held_sine(std::string name, std::vector<Effect> effects) {
    Layer& layer = fixture.layer(std::move(name));
    layer.notes = {Note::flat("sine", 0.0f, 0.0f, 10.8f)};
    layer.effects = std::move(effects);
    return layer;
  }

  // The frames of the layer's music, without its effects.
  std::size_t music_frames(const Layer& layer) {
    const auto dry = render_layer(layer, bank, std::nullopt, steady, false, {});
    EXPECT_TRUE(dry);
    return dry ? dry->size() / 2 : 0;
  }

  StereoBuffer rendered(const Layer& layer) {
    auto buffer = render_layer_buffer(layer, bank, std::nullopt, steady, {}, false);
    EXPECT_TRUE(buffer) << (buffer ? "" : buffer.error().message());
    return buffer.value_or(StereoBuffer{});
  }
};

struct RingingCase {
  const char* name;
  std::vector<Effect> effects;
};

const RingingCase ringing_cases[] = {
    {"echo", {Effect{Effect::Echo{0.5f, 0.4f, 0.5f}}}},
    {"delay sync of one beat", {Effect{Effect::DelaySync{1.0f, 0.4f, 0.5f}}}},
    {"reverb", {Effect{Effect::Reverb{0.8f, 0.7f, 0.4f, 0.02f}}}},
    {"echo through a lowpass and a tremolo",
     {Effect{Effect::Echo{0.3f, 0.5f, 0.6f}}, Effect{Effect::Lowpass{2000.0f}}, Effect{Effect::Tremolo{4.0f, 0.5f}}}},
};

TEST_F(EffectTailTest, EffectsRingOnPastTheLastNoteUntilTheyHaveDiedAway) {
  for (const RingingCase& c : ringing_cases) {
    const Layer& layer = held_sine(c.name, c.effects);
    const std::size_t music = music_frames(layer);
    ASSERT_NEAR(static_cast<double>(music), 5.4 * frames_per_second, 1.0) << c.name;
    const StereoBuffer wet = rendered(layer);
    ASSERT_GT(wet.size() / 2, music + frames_per_second / 2) << c.name;
    EXPECT_LE(wet.size() / 2, music + longest_tail) << c.name;
    // Still sounding right after the music, and died away by the end.
    EXPECT_GT(testing::rms(frames_of(wet, music, frames_per_second / 10)), 0.005) << c.name;
    EXPECT_LT(testing::peak(last_frames(wet, frames_per_second / 100)), silent_level) << c.name;

    auto stream = LayerStream::open(layer, bank, std::nullopt, steady, {}, false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(2 * stream->frames(), wet.size()) << c.name;
  }
}

TEST_F(EffectTailTest, ATailThatWouldRingForEverIsCutAfterAFewSecondsWithoutAClick) {
  const RingingCase endless[] = {
      {"echo of feedback 1", {Effect{Effect::Echo{0.5f, 1.0f, 1.0f}}}},
      {"reverb of decay 1", {Effect{Effect::Reverb{1.0f, 1.0f, 1.0f, 0.0f}}}},
  };
  for (const RingingCase& c : endless) {
    const Layer& layer = held_sine(c.name, c.effects);
    const std::size_t music = music_frames(layer);
    const StereoBuffer wet = rendered(layer);
    ASSERT_GT(wet.size() / 2, music + 2 * frames_per_second) << c.name;
    EXPECT_LE(wet.size() / 2, music + longest_tail) << c.name;
    // Fading out rather than cut dead: the last hundredth of a second is a hundred
    // times quieter than the tail's first second.
    const float ringing = testing::peak(frames_of(wet, music, frames_per_second));
    ASSERT_GT(ringing, 0.05f) << c.name;
    EXPECT_LT(testing::peak(last_frames(wet, frames_per_second / 100)), ringing / 100.0f) << c.name;
  }
}

TEST_F(EffectTailTest, ALoopingLayerKeepsItsLoopLength) {
  for (const float loop : {4.0f, 12.0f}) {
    Layer& layer = held_sine("loop", {Effect{Effect::Echo{0.5f, 0.4f, 0.5f}}});
    layer.loop_length = loop;
    EXPECT_EQ(rendered(layer).size(), 2 * static_cast<std::size_t>(loop * 0.5f * frames_per_second)) << loop;
  }
}

TEST_F(EffectTailTest, TheExportAndTheStemsHoldTheTailAndTheStemsStillSumToTheMix) {
  held_sine("echoed", {Effect{Effect::Echo{0.5f, 0.4f, 0.5f}}});
  Layer& dry = held_sine("dry", {});
  dry.notes = {Note::flat("sine", 0.0f, 7.0f, 4.0f)};
  fixture.song("s", {"echoed", "dry"});
  const auto& document = fixture.document;
  const auto layers = song_layers::resolve_layers(document, document.songs.get("s")->layers);
  ASSERT_TRUE(layers);
  // The song lasts as long as its music; only the sound rings on.
  EXPECT_FLOAT_EQ(song_layers::song_length(document, *document.songs.get("s"), *layers), 10.8f);

  const auto mix = song_export::render_song_stereo(document, "s", std::nullopt);
  ASSERT_TRUE(mix);
  const std::size_t music = music_frames(*(*layers)[0]);
  ASSERT_GT(mix->size() / 2, music + frames_per_second / 2);
  EXPECT_GT(testing::rms(frames_of(*mix, music, frames_per_second / 10)), 0.005);
  EXPECT_LT(testing::peak(last_frames(*mix, frames_per_second / 100)), silent_level);

  const auto stems = song_export::render_song_stems_with(document, "s", std::nullopt, true);
  ASSERT_TRUE(stems);
  ASSERT_EQ(stems->size(), 2u);
  std::vector<float> summed(mix->size(), 0.0f);
  for (const song_export::StereoSamples& stem : *stems) {
    ASSERT_EQ(stem.size(), mix->size());
    for (std::size_t k = 0; k < stem.size(); ++k) summed[k] += stem[k];
  }
  for (float& sample : summed) sample = soft_clip(sample);
  EXPECT_EQ(summed, *mix);
}

constexpr std::string_view echoed_song = R"(# Songs

## tune
@tempo 120
@length 4
@layer echoed

# Layers

## echoed
@effect echo 0.5 0.4 0.5
sine 0 0 4
)";

// Live playback of a song with nothing after it: the song ends where its music does,
// and its echo goes on sounding after that until it has died away.
TEST(EffectTailPlayback, TheLastSongsTailRingsOutAfterItsEnd) {
  auto audio = system::SoundSystem::pulled_by_hand({});
  song_player::SongPlayer player;
  ASSERT_TRUE(player.play(audio, {testing::read_document(echoed_song), "tune", std::nullopt}));
  ASSERT_TRUE(player.playback());
  EXPECT_EQ(player.playback()->song_end, std::optional<playback::Duration>(std::chrono::seconds(2)));

  // The bus runs at 48000 Hz; a block of 1024 frames is about 21 ms.
  std::vector<float> block(2 * 1024);
  const auto pull_seconds = [&](double seconds) {
    std::vector<float> out;
    for (double done = 0.0; done < seconds; done += 1024.0 / 48000.0) {
      audio.bus()->pull(block);
      EXPECT_TRUE(player.update(audio));
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  };
  tavrin::test::eventually([&] { return !player.rendering_until(); });
  pull_seconds(2.1);
  EXPECT_FALSE(player.playback());
  EXPECT_TRUE(player.is_playing());
  EXPECT_GT(testing::rms(pull_seconds(0.2)), 0.005);
  std::vector<float> rest = pull_seconds(8.0);
  // Pulled far faster than a device would, the render ahead can fall behind on a
  // loaded machine, where a device would have played on until it caught up.
  tavrin::test::eventually([&] {
    if (!player.is_playing()) return true;
    const std::vector<float> more = pull_seconds(0.1);
    rest.insert(rest.end(), more.begin(), more.end());
    return !player.is_playing();
  });
  EXPECT_FALSE(player.is_playing());
  EXPECT_LT(testing::peak(std::span(rest).last(2 * 4800)), silent_level);
}

}  // namespace
}  // namespace ostrel::track::player::render
