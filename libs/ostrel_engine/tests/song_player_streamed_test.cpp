// A song that plays while its layers are still being rendered: the layers come out
// as the whole render's to the bit, playback starts without waiting for them, the mix
// stands silent where they are not rendered yet, and once they are it sounds exactly
// as a song rendered whole before it started.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "ostrel/track/player/song_player/engine_renderer.hpp"
#include "song_player_rig.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::testing {
namespace {

using track::mixer::LayerSamples;
using track::player::song_player::OpenedLayers;
using track::player::song_player::PlayResult;
using track::player::song_player::RenderProgress;
using track::player::song_player::SongRenderer;

// A minute of layers that overlap the renderer's stretches, with effects, a loop,
// params bound to controls and a muted layer.
track::multisong::SongProgram stretches_song() {
  const auto path = tavrin::test::source_file("libs/ostrel_engine/tests/data/stretches.track");
  auto program = track::multisong::SongProgram::from_sources(path.filename().string(),
                                                             {{path.filename().string(), tavrin::test::read_file(path)}});
  EXPECT_TRUE(program) << (program ? "" : program.error().message());
  return std::move(*program);
}

bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

TEST(StreamedLayers, RenderToTheWholeRendersSamplesFromAnyFirstFrame) {
  const auto program = stretches_song();
  const auto& document = program.document.sections;
  const auto* song = track::multisong::resolve_song(document, program.entry);
  ASSERT_NE(song, nullptr);
  auto layers = track::player::song_layers::resolve_layers(document, song->layers);
  ASSERT_TRUE(layers);
  const song::Tempo tempo{song->bpm, 1.0f, 1000.0f};
  const track::player::song_player::ParamMap params(song->params.begin(), song->params.end());
  const std::optional<std::filesystem::path> origin;
  const auto renderer = track::player::song_player::engine_renderer();
  const auto whole = renderer->render_song_layers(*layers, {document, origin, tempo, params});
  ASSERT_TRUE(whole);
  for (const std::uint64_t first_frame : {std::uint64_t{0}, std::uint64_t{30 * 44100}, std::uint64_t{1} << 40}) {
    auto opened = renderer->open_song_layers(*layers, {document, origin, tempo, params});
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->render);
    ASSERT_EQ(opened->samples.size(), whole->size());
    // Nothing is opened, let alone rendered, before the render runs: the thread that
    // starts playback only hands the layers over.
    for (const auto& samples : opened->samples) {
      if (samples) {
        EXPECT_FALSE(samples->is_open());
        EXPECT_EQ(samples->published(), 0u);
      }
    }
    RenderProgress progress;
    ASSERT_TRUE(opened->render(first_frame, progress));
    EXPECT_TRUE(progress.finished);
    for (std::size_t i = 0; i < whole->size(); ++i) {
      const auto& expected = (*whole)[i];
      const auto& samples = opened->samples[i];
      ASSERT_EQ(expected.has_value(), samples != nullptr) << "layer " << i;
      if (!samples) continue;
      EXPECT_TRUE(samples->complete()) << "layer " << i;
      EXPECT_TRUE(same_bits(*expected, std::span(samples->data(), samples->size()))) << "layer " << i;
    }
  }
}

TEST(StreamedLayers, StopEndsTheRenderBeforeItsEnd) {
  const auto program = stretches_song();
  const auto& document = program.document.sections;
  const auto* song = track::multisong::resolve_song(document, program.entry);
  auto layers = track::player::song_layers::resolve_layers(document, song->layers);
  ASSERT_TRUE(layers);
  const song::Tempo tempo{song->bpm, 1.0f, 1000.0f};
  const track::player::song_player::ParamMap params(song->params.begin(), song->params.end());
  const std::optional<std::filesystem::path> origin;
  auto opened = track::player::song_player::engine_renderer()->open_song_layers(*layers, {document, origin, tempo, params});
  ASSERT_TRUE(opened);
  RenderProgress progress;
  progress.stop = true;
  ASSERT_TRUE(opened->render(0, progress));
  EXPECT_FALSE(progress.finished);
  for (const auto& samples : opened->samples) {
    if (samples) {
      EXPECT_FALSE(samples->size() > 0 && samples->complete());
    }
  }
}

// Renders like the level renderer, but the layers' samples are published only as
// far as the test lets them, from the render's own thread.
class GatedRenderer final : public SongRenderer {
 public:
  std::expected<track::player::mixer_build::LayerBuffers, PlayerError> render_song_layers(
      std::span<const track::multisong::Layer* const> layers, const RenderContext& context) const override {
    return levels.render_song_layers(layers, context);
  }
  std::expected<std::vector<float>, PlayerError> render_layer(const track::multisong::Layer& layer,
                                                              const RenderContext& context) const override {
    return levels.render_layer(layer, context);
  }
  std::expected<OpenedLayers, PlayerError> open_song_layers(std::span<const track::multisong::Layer* const> layers,
                                                            const RenderContext& context) const override {
    auto whole = levels.render_song_layers(layers, context);
    if (!whole) return std::unexpected(whole.error());
    OpenedLayers opened;
    std::vector<std::pair<std::shared_ptr<LayerSamples>, std::vector<float>>> fills;
    for (auto& buffer : *whole) {
      if (!buffer) {
        opened.samples.emplace_back();
        continue;
      }
      auto samples = LayerSamples::to_be_rendered(buffer->size());
      opened.samples.push_back(samples);
      fills.emplace_back(std::move(samples), std::move(*buffer));
    }
    opened.render = [this, fills = std::move(fills)](std::uint64_t, RenderProgress& progress) {
      std::unique_lock lock(mutex);
      // The player's word to stop comes without a notification.
      while (!released && !progress.stop) allowed.wait_for(lock, std::chrono::milliseconds(1));
      if (progress.stop) return std::expected<void, PlayerError>{};
      for (const auto& [samples, buffer] : fills) {
        std::ranges::copy(buffer, samples->unpublished().begin());
        samples->publish(buffer.size());
      }
      progress.finished = true;
      return std::expected<void, PlayerError>{};
    };
    return opened;
  }

  void release() {
    {
      const std::lock_guard lock(mutex);
      released = true;
    }
    allowed.notify_all();
  }

 private:
  LevelRenderer levels;
  mutable std::mutex mutex;
  mutable std::condition_variable allowed;
  bool released = false;
};

constexpr std::string_view one_song = R"(# Songs

## a
@tempo 480
@length 8
@layer la
@layer lb

# Layers

## la
sine 0 10 8

## lb
sine 0 30 6
)";

bool silent(std::span<const float> samples) {
  return std::ranges::all_of(samples, [](float sample) { return sample == 0.0f; });
}

TEST(StreamedPlayback, PlayReturnsBeforeTheLayersAreRenderedAndTheMixWaitsSilently) {
  auto audio = system::SoundSystem::pulled_by_hand({});
  auto renderer = std::make_shared<GatedRenderer>();
  SongPlayer player(renderer);
  ASSERT_TRUE(player.play(audio, PlayerRig::program(one_song, "a")));
  EXPECT_TRUE(player.is_playing());
  EXPECT_EQ(player.rendering_until(), std::optional<std::uint64_t>(0));
  std::vector<float> block(2 * 1024);
  for (int round = 0; round < 5; ++round) {
    audio.bus()->pull(block);
    ASSERT_TRUE(player.update(audio));
  }
  EXPECT_TRUE(silent(block));
  EXPECT_TRUE(player.waits_for_render());
  EXPECT_EQ(player.position(), playback::Duration::zero());
  EXPECT_EQ(player.current_song_beat(), 0.0f);

  renderer->release();
  tavrin::test::eventually([&] { return !player.rendering_until(); });
  audio.bus()->pull(block);
  EXPECT_FALSE(silent(block));
  EXPECT_FALSE(player.waits_for_render());
  EXPECT_GT(player.position(), playback::Duration::zero());
}

TEST(StreamedPlayback, OnceRenderedTheBusGivesWhatAWholeRenderGives) {
  PlayerRig whole;
  ASSERT_TRUE(whole.player.play(whole.audio, PlayerRig::program(one_song, "a")));
  auto audio = system::SoundSystem::pulled_by_hand({});
  auto renderer = std::make_shared<GatedRenderer>();
  SongPlayer player(renderer);
  ASSERT_TRUE(player.play(audio, PlayerRig::program(one_song, "a")));
  renderer->release();
  tavrin::test::eventually([&] { return !player.rendering_until(); });
  const std::vector<float> expected = whole.pull(20000);
  std::vector<float> streamed(expected.size());
  for (std::size_t start = 0; start < streamed.size(); start += 2048) {
    audio.bus()->pull(std::span(streamed).subspan(start, std::min<std::size_t>(2048, streamed.size() - start)));
  }
  EXPECT_FALSE(silent(expected));
  EXPECT_TRUE(same_bits(expected, streamed));
}

TEST(StreamedPlayback, StoppingOrEnteringAnotherSongStopsTheRender) {
  auto audio = system::SoundSystem::pulled_by_hand({});
  auto renderer = std::make_shared<GatedRenderer>();
  {
    SongPlayer player(renderer);
    ASSERT_TRUE(player.play(audio, PlayerRig::program(one_song, "a")));
    ASSERT_TRUE(player.play(audio, PlayerRig::program(one_song, "a")));
    player.stop();
    EXPECT_FALSE(player.rendering_until());
    ASSERT_TRUE(player.play(audio, PlayerRig::program(one_song, "a")));
    // Going away with a render held: it is told to stop, so this does not hang.
  }
  SUCCEED();
}

TEST(StreamedPlayback, ALayerThatCannotBeOpenedStopsThePlaybackAtTheNextUpdate) {
  auto audio = system::SoundSystem::pulled_by_hand({});
  SongPlayer player;
  std::string text(one_song);
  text.replace(text.find("sine 0 30 6"), 4, "ghost");
  // Opening is the render's work, so the start itself succeeds and sounds nothing.
  ASSERT_TRUE(player.play(audio, PlayerRig::program(text, "a")));
  std::vector<float> block(2 * 1024);
  audio.bus()->pull(block);
  EXPECT_TRUE(silent(block));
  PlayResult updated;
  tavrin::test::eventually([&] {
    updated = player.update(audio);
    return !updated;
  });
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().message(), "unknown sound 'ghost'");
  EXPECT_FALSE(player.playback());
  EXPECT_FALSE(player.is_playing());
  EXPECT_FALSE(player.rendering_until());
  EXPECT_TRUE(player.update(audio));
}

}  // namespace
}  // namespace ostrel::testing
