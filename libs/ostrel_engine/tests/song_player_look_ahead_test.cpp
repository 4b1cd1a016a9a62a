// Playback streams its layers a short look-ahead in front of the mixer: nothing more
// is rendered while the mix stands paused, a seek renders from where it lands, a
// stream that starts in the middle or comes round a loop sounds as the song rendered
// whole, and a follower whose layers are late still takes over at its very frame,
// waiting there in silence for them.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "ostrel/track/player/song_player/engine_renderer.hpp"
#include "forwarding_renderer.hpp"
#include "../src/track/player/song_player/render_priority.hpp"
#include "signal_measure.hpp"
#include "song_player_rig.hpp"

namespace ostrel::testing {
namespace {

using track::player::song_player::LayerFeed;
using track::player::song_player::LayerFeeds;
using track::player::song_player::PlayStart;
using track::player::song_player::SongRenderer;
using track::player::song_player::StreamedLayers;

// The engine's renderer as it was before songs streamed: every song rendered whole
// before it sounds.
std::shared_ptr<SongRenderer> whole_renderer() {
  return std::make_shared<ForwardingRenderer>(track::player::song_player::engine_renderer());
}

// What the engine's feeds were asked to render: the first frame of every render
// since the last `clear`, with the length of its layer, and the frames in all; and
// the lowest nice any render ran at, and whether every one ran as batch work.
struct RenderLog {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> firsts;
  std::atomic<std::uint64_t> frames = 0;
  int least_nice = INT_MAX;
  bool all_batch = true;

  void clear() {
    const std::lock_guard lock(mutex);
    firsts.clear();
  }
  // Whether a render of a layer that reaches `to` started within [from, to).
  bool rendered_within(std::uint64_t from, std::uint64_t to) {
    const std::lock_guard lock(mutex);
    return std::ranges::any_of(firsts, [&](const auto& render) {
      return render.first >= to && render.second >= from && render.second < to;
    });
  }
  bool rendered_from(std::uint64_t frame) {
    const std::lock_guard lock(mutex);
    return std::ranges::any_of(firsts, [&](const auto& render) { return render.second == frame; });
  }
};

class LoggedFeed final : public LayerFeed {
 public:
  LoggedFeed(std::unique_ptr<LayerFeed> feed, std::shared_ptr<RenderLog> log)
      : feed_(std::move(feed)), log_(std::move(log)) {}
  std::uint64_t frames() const override { return feed_->frames(); }
  std::uint64_t render(std::uint64_t frame, std::span<float> out) override {
    {
      const std::lock_guard lock(log_->mutex);
      log_->firsts.emplace_back(feed_->frames(), frame);
      log_->least_nice = std::min(log_->least_nice, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
      log_->all_batch = log_->all_batch && sched_getscheduler(0) == SCHED_BATCH;
    }
    const std::uint64_t rendered = feed_->render(frame, out);
    log_->frames += rendered;
    return rendered;
  }

 private:
  std::unique_ptr<LayerFeed> feed_;
  std::shared_ptr<RenderLog> log_;
};

// The engine's renderer, its feeds logged; the layers of songs holding a layer of the
// gated name are opened only once the test lets them.
class LoggedRenderer final : public ForwardingRenderer {
 public:
  std::shared_ptr<RenderLog> log = std::make_shared<RenderLog>();
  std::string gated_layer;

  LoggedRenderer() : ForwardingRenderer(track::player::song_player::engine_renderer()) {}

  std::optional<StreamedLayers> stream_song_layers(std::span<const track::multisong::Layer* const> layers,
                                                   const RenderContext& context) const override {
    auto streamed = base().stream_song_layers(layers, context);
    const bool gated = std::ranges::any_of(layers, [&](const auto* layer) { return layer->name == gated_layer; });
    streamed->open = [this, gated, open = std::move(streamed->open)]() -> std::expected<LayerFeeds, PlayerError> {
      if (gated) gate.wait(std::chrono::seconds(5));
      auto feeds = open();
      if (!feeds) return feeds;
      for (auto& feed : *feeds) feed = std::make_unique<LoggedFeed>(std::move(feed), log);
      return feeds;
    };
    return streamed;
  }

  void release() { gate.release(); }

 private:
  OpeningGate gate;
};

// A minute of two layers without effects: a chord held all along and a note on every
// beat, and a looping pad of three beats that begins again from its second.
constexpr std::string_view minute_song = R"(# Songs

## a
@tempo 120
@length 120
@layer held
@layer beats
@layer pad

# Layers

## held
beep 0 0 120
beep 0 7 120

## beats
)";

std::string minute_song_text() {
  std::string text(minute_song);
  for (int beat = 0; beat < 120; ++beat) text += "beep " + std::to_string(beat) + " " + std::to_string(beat % 12) + " 0.5\n";
  text += "\n## pad\n@loop 3 skip 1\nbeep 0 3 1\nbeep 1 5 1\nbeep 2 8 1\n\n# Sounds\n\n## beep\nsine 1\n";
  return text;
}

struct Streaming {
  explicit Streaming(std::shared_ptr<SongRenderer> with = std::make_shared<LoggedRenderer>())
      : renderer(std::move(with)), player(renderer) {}

  // Updates until the render has filled its look-ahead.
  void until_filled() {
    tavrin::test::eventually([&] {
      EXPECT_TRUE(player.update(audio));
      return !player.rendering_until();
    });
  }
  // Plays the minute song from its start, its look-ahead filled.
  void play_minute_song() {
    ASSERT_TRUE(player.play(audio, PlayerRig::program(minute_song_text(), "a")));
    until_filled();
  }
  std::vector<float> pull(std::size_t frames) {
    std::vector<float> out(2 * frames);
    for (std::size_t at = 0; at < out.size(); at += 2048) {
      audio.bus()->pull(std::span(out).subspan(at, std::min<std::size_t>(2048, out.size() - at)));
    }
    return out;
  }

  system::SoundSystem audio = system::SoundSystem::pulled_by_hand({});
  std::shared_ptr<SongRenderer> renderer;
  SongPlayer player;
};

// From the start, from the middle, and inside a loop region that comes round several
// times, the streamed song sounds to the bit as the song rendered whole: where a
// stream starts in the middle, where a looping layer wraps and where the region does,
// also when a layer runs out before the region's end and sounds again once it wraps.
TEST(LookAhead, StreamsStartingAnywhereAndComingRoundLoopsSoundAsTheWholeRender) {
  struct Case {
    double seconds;
    std::optional<track::player::song_player::BeatRegion> loop;
  };
  for (const Case& c : {Case{0.0, std::nullopt}, Case{31.3, std::nullopt}, Case{20.0, std::pair(40.5f, 41.75f)},
                       Case{59.5, std::pair(118.5f, 120.0f)}}) {
    SCOPED_TRACE(c.seconds);
    PlayStart from;
    from.time = std::chrono::duration_cast<playback::Duration>(std::chrono::duration<double>(c.seconds));
    from.loop = c.loop;
    Streaming whole(whole_renderer());
    ASSERT_TRUE(whole.player.start(whole.audio, PlayerRig::program(minute_song_text(), "a"), from));
    Streaming streamed;
    ASSERT_TRUE(streamed.player.start(streamed.audio, PlayerRig::program(minute_song_text(), "a"), from));
    streamed.until_filled();
    // A second in blocks, the render kept ahead between them as a device's pace would.
    for (int block = 0; block < 12; ++block) {
      const std::vector<float> expected = whole.pull(4000);
      ASSERT_GT(testing::peak(expected), 0.01f);
      EXPECT_TRUE(same_bits(expected, streamed.pull(4000))) << "block " << block;
      streamed.until_filled();
    }
    EXPECT_EQ(streamed.player.waits_for_render(), false);
  }
}

TEST(LookAhead, NothingIsRenderedWhilePausedOnceTheLookAheadIsFull) {
  auto renderer = std::make_shared<LoggedRenderer>();
  Streaming streaming(renderer);
  streaming.play_minute_song();
  streaming.pull(24000);
  streaming.player.pause();
  streaming.pull(4800);
  streaming.until_filled();
  const std::uint64_t rendered = renderer->log->frames;
  for (int wait = 0; wait < 20; ++wait) {
    ASSERT_TRUE(streaming.player.update(streaming.audio));
    streaming.pull(4800);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(renderer->log->frames, rendered);
  // Three layers, each about half a second played, its look-ahead and a round past it.
  EXPECT_LT(rendered, 3 * (22050 + track::player::song_player::look_ahead_frames + 8192));
  streaming.player.resume();
  streaming.pull(24000);
  streaming.until_filled();
  EXPECT_GT(renderer->log->frames, rendered);
}

// The render never preempts the audio thread when it wakes, and asks for less of
// the processor than the rest of the player.
TEST(LookAhead, TheRenderGivesWayToTheSound) {
  auto renderer = std::make_shared<LoggedRenderer>();
  Streaming streaming(renderer);
  streaming.play_minute_song();
  const int nice_here = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  const std::lock_guard lock(renderer->log->mutex);
  ASSERT_FALSE(renderer->log->firsts.empty());
  EXPECT_TRUE(renderer->log->all_batch);
  EXPECT_EQ(renderer->log->least_nice, std::min(nice_here + track::player::song_player::render_nice_step, 19));
}

TEST(LookAhead, ASeekRendersFromWhereItLands) {
  auto renderer = std::make_shared<LoggedRenderer>();
  Streaming streaming(renderer);
  streaming.play_minute_song();
  streaming.pull(4800);
  renderer->log->clear();
  streaming.player.seek(std::chrono::seconds(45));
  streaming.pull(256);
  streaming.until_filled();
  constexpr std::uint64_t landed = 45 * 44100;
  // Nothing between the look-ahead of the place it left (at about 0.1 s) and the
  // chunk it lands in; the looping pad, shorter than that, renders its loop.
  const std::uint64_t first = landed / track::mixer::LayerSamples::chunk_frames * track::mixer::LayerSamples::chunk_frames;
  EXPECT_FALSE(renderer->log->rendered_within(4 * 44100, first));
  EXPECT_TRUE(renderer->log->rendered_from(first));
  const std::vector<float> sound = streaming.pull(4800);
  EXPECT_GT(testing::peak(sound), 0.01f);
  EXPECT_NEAR(playback::seconds_of(streaming.player.position()), 45.1, 0.05);
}

// Two short songs at 480 bpm, a jumping into b at its end.
constexpr std::string_view a_then_b = R"(# Songs

## a
@tempo 480
@length 8
@layer la
@jump b

## b
@tempo 480
@length 8
@layer lb

# Layers

## la
beep 0 0 8

## lb
beep 0 12 8

# Sounds

## beep
sine 1
)";

// Song a ends at beat 8 and goes on to song b, whose layers are opened only once
// the test lets them: the mixer switches at a's end frame all the same, plays b's
// frames from b's start once they come, and plays nothing meanwhile.
TEST(LookAhead, AFollowerLateToRenderTakesOverAtItsFrameAndWaitsThere) {
  auto renderer = std::make_shared<LoggedRenderer>();
  renderer->gated_layer = "lb";
  Streaming streaming(renderer);
  ASSERT_TRUE(streaming.player.play(streaming.audio, PlayerRig::program(a_then_b, "a")));
  streaming.until_filled();
  // Beat 8 at 480 bpm: 1 s, bus frame 48000.
  std::vector<float> sound;
  while (sound.size() < 2 * 60000) {
    const std::vector<float> part = streaming.pull(1024);
    sound.insert(sound.end(), part.begin(), part.end());
    ASSERT_TRUE(streaming.player.update(streaming.audio));
  }
  EXPECT_EQ(streaming.player.playback()->song, "b");
  EXPECT_TRUE(streaming.player.waits_for_render());
  const auto frame_peak = [&](std::size_t from, std::size_t to) {
    return testing::peak(std::span(sound).subspan(2 * from, 2 * (to - from)));
  };
  EXPECT_GT(frame_peak(46000, 47900), 0.1f);
  // The seam fades out over a few milliseconds, then silence.
  EXPECT_EQ(frame_peak(48400, 60000), 0.0f);
  renderer->release();
  streaming.until_filled();
  const std::vector<float> after = streaming.pull(4800);
  EXPECT_GT(testing::peak(after), 0.1f);
  EXPECT_FALSE(streaming.player.waits_for_render());
  EXPECT_LT(playback::seconds_of(streaming.player.position()), 0.2);
}

// A streamed next song without a transition has nothing to render before its mixer
// is built: the update that decides on it hands that mixer to the one playing, so
// the next song starts rendering at once instead of a frame later.
TEST(LookAhead, TheUpdateThatDecidesOnAStreamedNextSongHandsItsMixerOver) {
  Streaming streaming;
  ASSERT_TRUE(streaming.player.play(streaming.audio, PlayerRig::program(a_then_b, "a")));
  streaming.until_filled();
  // Beat 8 at 480 bpm is 1 s: the decision comes half a second before it.
  for (std::size_t pulled = 0; !streaming.player.next_song() && pulled < 48000; pulled += 1024) {
    streaming.pull(1024);
    ASSERT_TRUE(streaming.player.update(streaming.audio));
  }
  ASSERT_TRUE(streaming.player.next_song());
  using track::player::song_player::NextSong;
  EXPECT_TRUE(std::holds_alternative<NextSong::Prepared>(streaming.player.next_song()->state));
}

}  // namespace
}  // namespace ostrel::testing
