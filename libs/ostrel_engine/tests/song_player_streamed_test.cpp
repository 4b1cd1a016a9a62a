// A song that plays while its layers are still being rendered: the layers come out
// as the whole render's (to the bit without effects, within -60 dB with effects where
// the render began in the middle), the part playback wants is rendered first,
// playback starts without waiting for them, the mix stands silent where they are not
// rendered yet, and once they are it sounds exactly as a song rendered whole before
// it started.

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
#include "signal_measure.hpp"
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

// The stretches song's layers, resolved, with what they are rendered with.
struct StretchesLayers {
  track::multisong::SongProgram program = stretches_song();
  const track::multisong::TrackSections& document = program.document.sections;
  const track::multisong::Song* song = track::multisong::resolve_song(document, program.entry);
  track::player::song_layers::LayerRefs layers = *track::player::song_layers::resolve_layers(document, song->layers);
  song::Tempo tempo{song->bpm, 1.0f, 1000.0f};
  track::player::song_player::ParamMap params{song->params.begin(), song->params.end()};
  std::optional<std::filesystem::path> origin;
  std::shared_ptr<const SongRenderer> renderer = track::player::song_player::engine_renderer();

  track::player::song_player::RenderContext context() const { return {document, origin, tempo, params}; }
};

// The layers rendered as a whole render's: to the bit where a layer has no effects
// or was rendered from its start only, else within -60 dB of its peak.
void expect_whole_render(const track::player::mixer_build::LayerBuffers& whole, const OpenedLayers& opened,
                         const track::player::song_layers::LayerRefs& layers, bool from_the_start) {
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const auto& expected = whole[i];
    const auto& samples = opened.samples[i];
    ASSERT_EQ(expected.has_value(), samples != nullptr) << "layer " << i;
    if (!samples) continue;
    EXPECT_TRUE(samples->complete()) << "layer " << i;
    const std::span<const float> got(samples->data(), samples->size());
    if (from_the_start || layers[i]->effects.empty()) {
      EXPECT_TRUE(same_bits(*expected, got)) << "layer " << i;
    } else {
      ASSERT_EQ(expected->size(), got.size()) << "layer " << i;
      EXPECT_LE(testing::largest_difference(got, *expected).size, 1e-3f * testing::peak(*expected)) << "layer " << i;
    }
  }
}

TEST(StreamedLayers, RenderToTheWholeRendersSamplesFromAnyFirstFrame) {
  const StretchesLayers song;
  ASSERT_NE(song.song, nullptr);
  ASSERT_TRUE(std::ranges::any_of(song.layers, [](const auto* layer) { return !layer->effects.empty(); }));
  const auto whole = song.renderer->render_song_layers(song.layers, song.context());
  ASSERT_TRUE(whole);
  for (const std::uint64_t first_frame : {std::uint64_t{0}, std::uint64_t{30 * 44100}, std::uint64_t{1} << 40}) {
    auto opened = song.renderer->open_song_layers(song.layers, song.context());
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->render);
    ASSERT_EQ(opened->samples.size(), whole->size());
    // Nothing is opened, let alone rendered, before the render runs: the thread that
    // starts playback only hands the layers over.
    for (const auto& samples : opened->samples) {
      if (samples) {
        EXPECT_FALSE(samples->is_open());
        EXPECT_FALSE(samples->complete());
      }
    }
    RenderProgress progress;
    progress.wanted = first_frame;
    ASSERT_TRUE(opened->render(progress));
    EXPECT_TRUE(progress.finished);
    // Past every layer's end the render starts from the start.
    expect_whole_render(*whole, *opened, song.layers, first_frame != 30 * 44100);
  }
}

// Stopped as soon as its first samples are published, the render has them from the
// wanted frame and none from the song's start: the part before it comes only after
// every layer has been rendered from there to its end.
TEST(StreamedLayers, ThePartFromTheWantedFrameIsRenderedFirst) {
  const StretchesLayers song;
  auto opened = song.renderer->open_song_layers(song.layers, song.context());
  ASSERT_TRUE(opened);
  const std::uint64_t wanted = 10 * 44100;
  std::vector<std::shared_ptr<const LayerSamples>> longer;
  for (const auto& samples : opened->samples) {
    if (samples) longer.push_back(samples);
  }
  RenderProgress progress;
  progress.wanted = wanted;
  std::jthread render([&] { EXPECT_TRUE(opened->render(progress)); });
  const auto some_published_there = [&] {
    return std::ranges::any_of(longer, [&](const auto& samples) {
      return samples->is_open() && samples->readable_until(2 * wanted) > 2 * wanted;
    });
  };
  while (!some_published_there() && !progress.finished) {
  }
  progress.stop = true;
  render.join();
  std::size_t layers_past_the_frame = 0;
  for (const auto& samples : longer) {
    if (samples->size() <= 2 * wanted) continue;
    ++layers_past_the_frame;
    EXPECT_EQ(samples->readable_until(0), 0u);
  }
  EXPECT_GE(layers_past_the_frame, 2u);
}

// However playback moves while the render runs, each layer ends up whole, and where
// a render from the middle meets one from before, the join cannot be heard.
TEST(StreamedLayers, WhereverTheWantedFrameMovesTheLayersEndUpAsTheWholeRender) {
  const StretchesLayers song;
  const auto whole = song.renderer->render_song_layers(song.layers, song.context());
  ASSERT_TRUE(whole);
  auto opened = song.renderer->open_song_layers(song.layers, song.context());
  ASSERT_TRUE(opened);
  RenderProgress progress;
  std::jthread render([&] { EXPECT_TRUE(opened->render(progress)); });
  for (const std::uint64_t seconds : {45, 20, 50, 5}) {
    tavrin::test::eventually([&] { return progress.frames.load() > progress.wanted.load() || progress.finished; });
    progress.wanted = static_cast<std::uint64_t>(seconds) * 44100;
  }
  render.join();
  EXPECT_TRUE(progress.finished);
  expect_whole_render(*whole, *opened, song.layers, false);
}

TEST(StreamedLayers, StopEndsTheRenderBeforeItsEnd) {
  const StretchesLayers song;
  auto opened = song.renderer->open_song_layers(song.layers, song.context());
  ASSERT_TRUE(opened);
  RenderProgress progress;
  progress.stop = true;
  ASSERT_TRUE(opened->render(progress));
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
    opened.render = [this, fills = std::move(fills)](RenderProgress& progress) {
      std::unique_lock lock(mutex);
      // The player's word to stop comes without a notification.
      while (!released && !progress.stop) allowed.wait_for(lock, std::chrono::milliseconds(1));
      if (progress.stop) return std::expected<void, PlayerError>{};
      for (const auto& [samples, buffer] : fills) {
        std::ranges::copy(buffer, samples->room(0, buffer.size()).begin());
        samples->publish(0, buffer.size());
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
