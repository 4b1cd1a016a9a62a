// A layer rendered a stretch at a time gives the whole render's samples to the bit,
// however the frames are asked for.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ostrel/track/player/render.hpp"
#include "render_fixture.hpp"

namespace ostrel::track::player::render {
namespace {

using multisong::Layer;
using song::Effect;
using song::Note;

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

bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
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
