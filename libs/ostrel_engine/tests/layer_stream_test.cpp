// A layer rendered a stretch at a time gives the whole render's samples to the bit,
// however the frames are asked for; and a stream that starts in the middle of the
// layer gives them from there on, to the bit without effects and within -60 dB with
// effects that remember.

#include <gtest/gtest.h>

#include <vector>

#include "ostrel/track/player/render.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"
#include "stream_frames.hpp"

namespace ostrel::track::player::render {
namespace {

using multisong::Layer;
using song::Effect;
using song::Note;
using testing::rest_of;
using testing::same_bits;

// 100 s at 120 beats per minute: more than eight of the renderer's stretches.
const song::Tempo long_steady{120.0f, 1.0f, 200.0f};

struct LayerStreamTest : ::testing::Test {
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};

  LayerStreamTest() {
    song::Sound plucked = testing::tone("saw");
    plucked.release = {0.4f, song::CurveShape::linear()};
    plucked.vibrato = {"", 5.0f, 0.3f};
    fixture.sound("pluck", plucked);
    fixture.sound("hiss", testing::noise());
    fixture.sound("sine", testing::tone());
  }

  // Notes every half beat on two sounds, with a few that overlap the next stretch
  // and one that outlasts several.
  static Layer busy(std::string name) {
    Layer layer(std::move(name));
    for (int step = 0; step < 400; ++step) {
      const float start = 0.5f * static_cast<float>(step);
      layer.notes.push_back(Note::flat(step % 3 == 0 ? "hiss" : "pluck", start, static_cast<float>(step % 12), 0.4f));
    }
    layer.notes.push_back(Note::flat("sine", 22.0f, 0.0f, 8.0f));   // across a stretch's end
    layer.notes.push_back(Note::flat("sine", 3.0f, 7.0f, 70.0f));   // through several stretches
    layer.notes.push_back(Note::flat("pluck", 47.9f, 4.0f, 1.0f));  // overlapping the next stretch
    return layer;
  }
};

// The stream's frames asked for `frames_per_call` at a time.
std::vector<float> streamed(LayerStream& stream, std::size_t frames_per_call) {
  std::vector<float> out(2 * stream.frames());
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t count = std::min(2 * frames_per_call, out.size() - at);
    EXPECT_EQ(stream.render_next(std::span(out).subspan(at, count)), count / 2);
    at += count;
  }
  EXPECT_EQ(stream.render_next(std::span(out).first(0)), 0u);
  return out;
}

TEST_F(LayerStreamTest, EveryWayOfAskingGivesTheWholeRendersSamples) {
  Layer dry = busy("dry");
  Layer wet = busy("wet");
  wet.pan = -0.4f;
  wet.effects = {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Compressor{0.3f, 4.0f, 0.005f, 0.1f}},
                 Effect{Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}}, Effect{Effect::Lowpass{3000.0f}}};
  Layer looping = busy("looping");
  looping.loop_length = 110.0f;
  struct Case {
    const Layer* layer;
    bool centre_pan;
  };
  for (const Case& c : {Case{&dry, true}, Case{&wet, false}, Case{&looping, false}}) {
    const auto whole = render_layer_buffer(*c.layer, bank, std::nullopt, long_steady, {}, c.centre_pan);
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->size(), 2u * (1u << 19) * 4);
    for (const std::size_t frames_per_call : {std::size_t{256}, std::size_t{256} * 37, std::size_t{1} << 19,
                                              std::size_t{1} << 24}) {
      auto stream = LayerStream::open(*c.layer, bank, std::nullopt, long_steady, {}, c.centre_pan);
      ASSERT_TRUE(stream);
      EXPECT_EQ(2 * stream->frames(), whole->size());
      const std::vector<float> pieces = streamed(*stream, frames_per_call);
      EXPECT_TRUE(same_bits(pieces, *whole)) << c.layer->name << " in calls of " << frames_per_call << " frames";
    }
  }
}

// 40 s: more than three stretches, short enough to render many times.
Layer shorter_busy(const Layer& busy) {
  Layer layer = busy;
  std::erase_if(layer.notes.edit(), [](const Note& note) { return note.start >= 80.0f; });
  return layer;
}

struct FromFrameCase {
  const char* name;
  std::vector<Effect> effects;
  // The stream gives the whole render's samples to the bit, else within -60 dB of
  // its peak.
  bool exact;
};

const FromFrameCase from_frame_cases[] = {
    {"no effects", {}, true},
    // No memory: the tremolo's swing is moved on to the frame exactly.
    {"tremolo", {Effect{Effect::Tremolo{5.3f, 0.8f}}}, true},
    {"bitcrusher", {Effect{Effect::Bitcrusher{6}}}, true},
    // Rounding after a tail could move a sample across a step: rendered from the start.
    {"reverb then bitcrusher", {Effect{Effect::Reverb{0.9f, 0.9f, 0.5f, 0.01f}}, Effect{Effect::Bitcrusher{6}}}, true},
    {"long echo", {Effect{Effect::Echo{0.3f, 0.9f, 0.5f}}}, false},
    {"long reverb", {Effect{Effect::Reverb{1.0f, 0.97f, 0.6f, 0.05f}}}, false},
    {"low lowpass", {Effect{Effect::Lowpass{20.0f}}}, false},
    {"highpass", {Effect{Effect::Highpass{150.0f}}}, false},
    {"slow compressor", {Effect{Effect::Compressor{0.1f, 8.0f, 0.01f, 0.8f}}}, false},
    {"chain",
     {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Compressor{0.3f, 4.0f, 0.005f, 0.1f}},
      Effect{Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}}, Effect{Effect::Tremolo{3.0f, 0.5f}},
      Effect{Effect::Lowpass{3000.0f}}},
     false},
};

TEST_F(LayerStreamTest, AStreamFromAFrameInTheMiddleGivesTheWholeRendersSamplesFromThere) {
  const Layer base = shorter_busy(busy("layer"));
  for (const FromFrameCase& c : from_frame_cases) {
    Layer layer = base;
    layer.effects = c.effects;
    const auto whole = render_layer_buffer(layer, bank, std::nullopt, long_steady, {}, false);
    ASSERT_TRUE(whole);
    const float loudest = testing::peak(*whole);
    ASSERT_GT(loudest, 0.01f) << c.name;
    auto opened = LayerStream::open(layer, bank, std::nullopt, long_steady, {}, false);
    ASSERT_TRUE(opened);
    const std::uint64_t frames = opened->frames();
    // Inside the first stretch, on a stretch's start (where a note from before still
    // sounds), in the middle, at the last block and at the end.
    for (const std::uint64_t frame : {std::uint64_t{256} * 600, std::uint64_t{1} << 19, std::uint64_t{256} * 4000,
                                      frames / 256 * 256, frames}) {
      LayerStream stream = opened->from_frame(frame);
      ASSERT_EQ(stream.position(), frame) << c.name;
      const std::vector<float> got = rest_of(stream);
      const std::span<const float> expected = std::span(*whole).subspan(2 * frame);
      ASSERT_EQ(got.size(), expected.size()) << c.name;
      if (c.exact) {
        EXPECT_TRUE(same_bits(got, expected)) << c.name << " from frame " << frame;
      } else {
        const testing::Difference difference = testing::largest_difference(got, expected);
        EXPECT_LE(difference.size, 1e-3f * loudest) << c.name << " from frame " << frame << ", at frame "
                                                    << frame + difference.at / 2;
      }
    }
    // The stream opened is untouched by the others: it still renders from the start.
    EXPECT_TRUE(same_bits(streamed(*opened, 256 * 37), *whole)) << c.name;
  }
}

// A few notes with long silences between them, the first one 5 s in.
Layer sparse(std::string name) {
  Layer layer(std::move(name));
  for (const float start : {10.0f, 11.0f, 40.0f, 90.0f}) layer.notes.push_back(Note::flat("pluck", start, 3.0f, 0.5f));
  return layer;
}

// The stream's frames, `block` at a time, the silence it finds skipped and written as +0.0.
std::vector<float> skipping_silence(LayerStream& stream, std::uint64_t block, std::uint64_t& skipped) {
  std::vector<float> out(2 * stream.frames());
  skipped = 0;
  for (std::size_t at = 0; at < out.size();) {
    const std::uint64_t count = std::min<std::uint64_t>(block, (out.size() - at) / 2);
    if (const std::uint64_t silent = stream.silent_frames(count); silent > 0) {
      stream.skip_silence(silent);
      skipped += silent;
      at += 2 * silent;
      continue;
    }
    at += 2 * stream.render_next(std::span(out).subspan(at, 2 * count));
  }
  return out;
}

TEST_F(LayerStreamTest, SilenceSkippedGivesTheWholeRendersSamples) {
  struct Case {
    const char* name;
    std::vector<Effect> effects;
    // Silence is found between the notes, only before the first one, or nowhere.
    enum { between, before_first, nowhere } silence;
  };
  const std::vector<Case> cases = {
      {"no effects", {}, Case::between},
      {"effects that rest on silence",
       {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}},
        Effect{Effect::Tremolo{5.3f, 0.8f}}, Effect{Effect::Compressor{0.3f, 4.0f, 0.005f, 0.1f}},
        Effect{Effect::Lowpass{3000.0f}}},
       Case::before_first},
      // Silence is louder than its threshold: its gain moves even then.
      {"a compressor set below silence", {Effect{Effect::Compressor{0.0f, 4.0f, 0.005f, 0.1f}}}, Case::nowhere},
  };
  const std::uint64_t first_note = 5 * 44100;
  for (const Case& c : cases) {
    Layer layer = sparse(c.name);
    layer.effects = c.effects;
    const auto whole = render_layer_buffer(layer, bank, std::nullopt, long_steady, {}, false);
    ASSERT_TRUE(whole);
    for (const std::uint64_t block : {std::uint64_t{256}, std::uint64_t{256} * 37, std::uint64_t{1} << 16}) {
      auto stream = LayerStream::open(layer, bank, std::nullopt, long_steady, {}, false);
      ASSERT_TRUE(stream);
      std::uint64_t skipped = 0;
      EXPECT_TRUE(same_bits(skipping_silence(*stream, block, skipped), *whole)) << c.name << " in blocks of " << block;
      switch (c.silence) {
        case Case::between: EXPECT_GT(skipped, stream->frames() * 3 / 4) << c.name; break;
        case Case::before_first:
          EXPECT_LE(skipped, first_note) << c.name;
          EXPECT_GE(skipped, first_note - block) << c.name;
          break;
        case Case::nowhere: EXPECT_EQ(skipped, 0u) << c.name; break;
      }
    }
  }
}

TEST_F(LayerStreamTest, AForkGoesOnAsTheStreamItWasTakenFrom) {
  Layer layer = shorter_busy(busy("layer"));
  layer.effects = {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Tremolo{3.0f, 0.5f}}};
  const auto whole = render_layer_buffer(layer, bank, std::nullopt, long_steady, {}, false);
  ASSERT_TRUE(whole);
  auto stream = LayerStream::open(layer, bank, std::nullopt, long_steady, {}, false);
  ASSERT_TRUE(stream);
  // Into a note that sounds on, past a stretch of the renderer.
  std::vector<float> head(2 * 256 * 2100);
  ASSERT_EQ(stream->render_next(head), head.size() / 2);
  LayerStream fork = stream->fork();
  EXPECT_EQ(fork.position(), stream->position());
  const std::span<const float> rest = std::span(*whole).subspan(head.size());
  EXPECT_TRUE(same_bits(rest_of(fork), rest));
  EXPECT_TRUE(same_bits(rest_of(*stream), rest));
}

TEST_F(LayerStreamTest, OpeningFailsAsTheWholeRenderDoesAndAnEmptyLayerHasNoFrames) {
  Layer unknown("unknown");
  unknown.notes = {Note::flat("sine", 0.0f, 0.0f, 1.0f), Note::flat("nowhere", 1.0f, 0.0f, 1.0f)};
  const auto stream = LayerStream::open(unknown, bank, std::nullopt, long_steady, {}, false);
  const auto whole = render_layer_buffer(unknown, bank, std::nullopt, long_steady, {}, false);
  ASSERT_FALSE(stream);
  ASSERT_FALSE(whole);
  EXPECT_EQ(stream.error().message(), whole.error().message());

  auto empty = LayerStream::open(Layer("empty"), bank, std::nullopt, long_steady, {}, false);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->frames(), 0u);
  std::vector<float> out(512, 1.0f);
  EXPECT_EQ(empty->render_next(out), 0u);
  EXPECT_EQ(out[0], 1.0f);
}

}  // namespace
}  // namespace ostrel::track::player::render
