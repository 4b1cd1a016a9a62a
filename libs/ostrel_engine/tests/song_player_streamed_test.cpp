// A song that plays while its layers are being streamed: the layers come out as the
// whole render's wherever their render starts (to the bit without effects, within
// -60 dB with effects where it began in the middle), playback starts without waiting
// for them, the mix stands silent where they are not rendered yet, and once they are
// it sounds exactly as a song rendered whole before it started.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "ostrel/track/multisong/resolve.hpp"
#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/song_layers.hpp"
#include "ostrel/track/player/song_player/engine_renderer.hpp"
#include "forwarding_renderer.hpp"
#include "signal_measure.hpp"
#include "song_player_rig.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::testing {
namespace {

using track::player::song_player::LayerFeed;
using track::player::song_player::LayerFeeds;
using track::player::song_player::PlayResult;
using track::player::song_player::SongRenderer;
using track::player::song_player::StreamedLayers;

// A minute of layers that overlap the renderer's stretches, with effects, a loop,
// params bound to controls and a muted layer.
track::multisong::SongProgram stretches_song() {
  const auto path = tavrin::test::source_file("libs/ostrel_engine/tests/data/stretches.track");
  auto program = track::multisong::SongProgram::from_sources(path.filename().string(),
                                                             {{path.filename().string(), tavrin::test::read_file(path)}});
  EXPECT_TRUE(program) << (program ? "" : program.error().message());
  return std::move(*program);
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

// Each heard layer's feed from the frame on, to its end, in renders of a few chunks.
std::vector<std::vector<float>> rendered_from(LayerFeeds& feeds, std::uint64_t frame) {
  std::vector<std::vector<float>> layers;
  std::vector<float> part(2 * 7 * track::mixer::LayerSamples::chunk_frames);
  for (const auto& feed : feeds) {
    std::vector<float>& layer = layers.emplace_back();
    for (std::uint64_t at = std::min(frame, feed->frames()); at < feed->frames();) {
      const std::uint64_t got = feed->render(at, part);
      layer.insert(layer.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(2 * got));
      at += got;
    }
  }
  return layers;
}

// Wherever a feed's render starts, what it gives is the whole render's from there:
// to the bit where a layer has no effects or is rendered from its start, else within
// -60 dB of its peak.
TEST(StreamedLayers, FeedsRenderTheWholeRendersSamplesFromAnyFirstFrame) {
  const StretchesLayers song;
  ASSERT_NE(song.song, nullptr);
  ASSERT_TRUE(std::ranges::any_of(song.layers, [](const auto* layer) { return !layer->effects.empty(); }));
  const auto whole = song.renderer->render_song_layers(song.layers, song.context());
  ASSERT_TRUE(whole);
  auto streamed = song.renderer->stream_song_layers(song.layers, song.context());
  ASSERT_TRUE(streamed);
  auto feeds = streamed->open();
  ASSERT_TRUE(feeds);
  std::vector<const std::vector<float>*> heard;
  std::vector<bool> without_effects;
  for (std::size_t i = 0; i < whole->size(); ++i) {
    ASSERT_EQ((*whole)[i].has_value(), streamed->heard[i]) << "layer " << i;
    if ((*whole)[i]) {
      heard.push_back(&*(*whole)[i]);
      without_effects.push_back(song.layers[i]->effects.empty());
    }
  }
  ASSERT_EQ(feeds->size(), heard.size());
  for (const std::uint64_t first_frame : {std::uint64_t{0}, std::uint64_t{30 * 44100}, std::uint64_t{1} << 40}) {
    const auto layers = rendered_from(*feeds, first_frame);
    for (std::size_t i = 0; i < heard.size(); ++i) {
      ASSERT_EQ((*feeds)[i]->frames(), heard[i]->size() / 2) << "layer " << i;
      const std::size_t from = std::min<std::size_t>(2 * first_frame, heard[i]->size());
      const std::span<const float> expected = std::span(*heard[i]).subspan(from);
      if (first_frame == 0 || without_effects[i]) {
        EXPECT_TRUE(same_bits(expected, layers[i])) << "layer " << i << " from " << first_frame;
      } else {
        ASSERT_EQ(expected.size(), layers[i].size()) << "layer " << i;
        EXPECT_LE(testing::largest_difference(layers[i], expected).size, 1e-3f * testing::peak(expected)) << i;
      }
    }
  }
}

// A layer rendered whole, handed out as a feed.
class WholeFeed final : public LayerFeed {
 public:
  explicit WholeFeed(std::vector<float> samples) : samples_(std::move(samples)) {}
  std::uint64_t frames() const override { return samples_.size() / 2; }
  std::uint64_t render(std::uint64_t frame, std::span<float> out) override {
    const std::size_t from = std::min<std::size_t>(2 * frame, samples_.size());
    const std::size_t count = std::min(out.size() / 2 * 2, samples_.size() - from);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(from), count, out.begin());
    return count / 2;
  }

 private:
  std::vector<float> samples_;
};

// Renders like the level renderer, but streams, and opens the layers only once the
// test lets it, on the render's own thread.
class GatedRenderer final : public ForwardingRenderer {
 public:
  GatedRenderer() : ForwardingRenderer(std::make_shared<LevelRenderer>()) {}

  std::optional<StreamedLayers> stream_song_layers(std::span<const track::multisong::Layer* const> layers,
                                                   const RenderContext& context) const override {
    auto whole = base().render_song_layers(layers, context);
    if (!whole) return std::nullopt;
    StreamedLayers streamed;
    auto buffers = std::make_shared<std::vector<std::vector<float>>>();
    for (auto& buffer : *whole) {
      streamed.heard.push_back(buffer.has_value());
      if (buffer) buffers->push_back(std::move(*buffer));
    }
    streamed.open = [this, buffers]() -> std::expected<LayerFeeds, PlayerError> {
      // An opening is never cut short: a stopped render waits on until released.
      gate.wait(std::chrono::seconds(2));
      LayerFeeds feeds;
      for (const auto& buffer : *buffers) feeds.push_back(std::make_unique<WholeFeed>(buffer));
      return feeds;
    };
    return streamed;
  }

  void release() { gate.release(); }

 private:
  OpeningGate gate;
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
    // An opening is not cut short; once it is over, every render sees that it is to
    // stop, so going away does not wait for their look-ahead.
    renderer->release();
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
