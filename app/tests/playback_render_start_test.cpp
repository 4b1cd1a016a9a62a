// Space starts a long song without waiting for its render: the frame returns while
// its layers are still being rendered, the status says so while the playhead waits
// for them, and the first sound is the sound of the song rendered whole (to the bit
// from the start, and within -60 dB of it from the middle, where a layer's effects
// are run in over their tails).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "ostrel/track/player/song_player.hpp"
#include "ostrel/track/player/song_player/engine_renderer.hpp"
#include "playback_rig.hpp"
#include "tavrin_test/note_lanes_song.hpp"

namespace tavrin::test {
namespace {

using ostrel::track::player::song_player::RenderContext;
using ostrel::track::player::song_player::SongRenderer;

// Eight layers of a note every half beat for 320 beats: nearly three minutes.
std::string long_song() {
  return note_lanes_song("long", {.lanes = 8, .notes = 640, .step_beats = 0.5, .note_beats = 0.4, .echoed_lane = 2});
}

// The engine's renderer as it was before songs streamed: every song rendered whole
// before it sounds.
class WholeRenderer final : public SongRenderer {
 public:
  std::expected<ostrel::track::player::mixer_build::LayerBuffers, ostrel::track::player::PlayerError>
  render_song_layers(std::span<const ostrel::track::multisong::Layer* const> layers,
                     const RenderContext& context) const override {
    return engine->render_song_layers(layers, context);
  }
  std::expected<std::vector<float>, ostrel::track::player::PlayerError> render_layer(
      const ostrel::track::multisong::Layer& layer, const RenderContext& context) const override {
    return engine->render_layer(layer, context);
  }

 private:
  std::shared_ptr<const SongRenderer> engine = ostrel::track::player::song_player::engine_renderer();
};

class PlaybackStart : public PlaybackTest {};

TEST_F(PlaybackStart, SpaceAndItsFrameReturnWhileTheSongIsStillRendering) {
  load(long_song());
  app.toggle_play_pause();
  ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
  EXPECT_TRUE(app.player.rendering_until().has_value());
  frame();
  EXPECT_TRUE(app.player.rendering_until().has_value());
  EXPECT_TRUE(app.transport_running());
}

TEST_F(PlaybackStart, TheStatusSaysSoWhileThePlayheadWaitsForTheRender) {
  load(long_song());
  app.toggle_play_pause();
  // Far ahead of the render: the bus pulls silence there until it has come.
  app.player.seek(std::chrono::seconds(150));
  std::vector<float> sound(frame_bus_frames * ostrel::playback::bus_channels);
  app.audio->bus()->pull(sound);
  frame();
  ASSERT_TRUE(app.player.rendering_until().has_value()) << "the render was done before the test could see it wait";
  EXPECT_EQ(app.status, "Playback waits for the song to render");
  EXPECT_TRUE(std::ranges::all_of(sound, [](float sample) { return sample == 0.0f; }));
  eventually([&] {
    app.audio->bus()->pull(sound);
    frame();
    return !app.player.waits_for_render();
  }, std::chrono::seconds(60));
  EXPECT_FALSE(app.player.waits_for_render());
  EXPECT_NE(app.status, "Playback waits for the song to render");
}

TEST_F(PlaybackStart, TheFirstSoundIsTheSongRenderedWhole) {
  load(long_song());
  for (const float from : {0.0f, 100.0f}) {
    app.stop_to_start();
    app.set_play_position(from);
    app.toggle_play_pause();
    ASSERT_TRUE(app.play_started) << app.play_error.value_or("");
    std::vector<float> streamed;
    for (int frames = 0; frames < 40; ++frames) {
      const std::vector<float> part = step();
      streamed.insert(streamed.end(), part.begin(), part.end());
    }

    auto audio = ostrel::system::SoundSystem::pulled_by_hand();
    ostrel::track::player::song_player::SongPlayer whole(std::make_shared<WholeRenderer>());
    ostrel::track::player::song_player::PlayStart start;
    start.beat = from;
    start.master_volume = app.master_volume;
    ASSERT_TRUE(whole.start(audio, app.model().to_program(app.playback_origin()), start));
    std::vector<float> expected(streamed.size());
    for (std::size_t at = 0; at < expected.size(); at += frame_bus_frames * ostrel::playback::bus_channels) {
      audio.bus()->pull(std::span(expected).subspan(at, frame_bus_frames * ostrel::playback::bus_channels));
    }
    EXPECT_TRUE(std::ranges::any_of(expected, [](float sample) { return sample != 0.0f; })) << from;
    if (from == 0.0f) {
      EXPECT_EQ(std::memcmp(expected.data(), streamed.data(), expected.size() * sizeof(float)), 0) << from;
      continue;
    }
    // Started in the middle, the layer with an echo is rendered from a lead-in as long
    // as the echo's tail: within -60 dB of the song's peak; the others to the bit.
    float loudest = 0.0f;
    float largest_difference = 0.0f;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      loudest = std::max(loudest, std::abs(expected[i]));
      largest_difference = std::max(largest_difference, std::abs(expected[i] - streamed[i]));
    }
    EXPECT_LE(largest_difference, 1e-3f * loudest) << from;
  }
}

TEST_F(PlaybackStart, ALayerThatCannotBeOpenedStopsPlaybackAndKeepsItsError) {
  std::string text = long_song();
  text.replace(text.find("beep 0.0"), 4, "ghost");
  load(text);
  for (const bool loops : {false, true}) {
    app.loop_playback = loops;
    app.toggle_play_pause();
    // The layers are opened after the frame that starts them.
    ASSERT_TRUE(app.play_started) << loops;
    eventually([&] {
      frame();
      return !app.play_started;
    });
    EXPECT_FALSE(app.play_started) << loops;
    // Looping playback does not start it again, which would clear the error.
    for (int more = 0; more < 3; ++more) frame();
    EXPECT_FALSE(app.play_started) << loops;
    EXPECT_EQ(app.play_error, "unknown sound 'ghost'") << loops;
  }
}

}  // namespace
}  // namespace tavrin::test
