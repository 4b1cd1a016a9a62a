// Sung phrases are sung when a stream reaches them, not when the layer is opened:
// the stream still gives the whole render's samples to the bit, for phrases that
// cross from one of the renderer's stretches into the next, for a stream that
// starts or forks in the middle of a phrase, and for a loop that cuts one short;
// and what singing can fail with is still found when the layer is opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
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

// 60 s at 120 beats per minute: five of the renderer's stretches, of about 23.8 beats.
const song::Tempo minute{120.0f, 1.0f, 120.0f};
constexpr std::uint64_t stretch = std::uint64_t{1} << 19;

struct LayerStreamSungTest : ::testing::Test {
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};

  LayerStreamSungTest() {
    song::Sound alto;
    alto.voice = "female";
    fixture.sound("alto", alto);
    song::Sound choir;
    choir.voice = "male";
    choir.ensemble = 3;
    fixture.sound("choir", choir);
    fixture.sound("sine", testing::tone());
  }

  // A phrase of `count` notes of one beat on the sound, each after the last.
  static std::vector<Note> phrase(const std::string& sound, float start, int count) {
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i) {
      Note note = Note::flat(sound, start + static_cast<float>(i), static_cast<float>(i % 5), 1.0f);
      note.set_text(i % 2 == 0 ? "la" : "mo");
      note.set_legato(i > 0);
      notes.push_back(std::move(note));
    }
    return notes;
  }

  // Short phrases, one across the first stretch's end, a long one through the
  // third stretch into the fourth, a choir's across the fourth's end, and a tone
  // under them.
  static Layer sung(std::string name) {
    Layer layer(std::move(name));
    for (const auto& [sound, start, count] : {std::tuple{"alto", 2.0f, 3}, std::tuple{"alto", 21.0f, 5},
                                              std::tuple{"alto", 46.0f, 28}, std::tuple{"choir", 92.0f, 4},
                                              std::tuple{"alto", 104.0f, 2}}) {
      std::ranges::move(phrase(sound, start, count), std::back_inserter(layer.notes));
    }
    layer.notes.push_back(Note::flat("sine", 20.0f, 0.0f, 40.0f));
    return layer;
  }
};

TEST_F(LayerStreamSungTest, StreamedPhrasesAreTheWholeRendersToTheBit) {
  Layer dry = sung("dry");
  Layer wet = sung("wet");
  wet.pan = 0.3f;
  wet.effects = {Effect{Effect::Echo{0.3f, 0.5f, 0.4f}}, Effect{Effect::Reverb{0.7f, 0.6f, 0.3f, 0.02f}}};
  // Cut in the middle of the long phrase.
  Layer looping = sung("looping");
  looping.loop_length = 60.0f;
  for (const Layer* layer : {&dry, &wet, &looping}) {
    const auto whole = render_layer_buffer(*layer, bank, std::nullopt, minute, {}, false);
    ASSERT_TRUE(whole) << whole.error();
    ASSERT_GT(whole->size(), 2 * 2 * stretch) << layer->name;
    ASSERT_GT(testing::peak(*whole), 0.05f) << layer->name;
    for (const std::size_t frames_per_call : {std::size_t{256} * 37, std::size_t{1} << 20}) {
      auto stream = LayerStream::open(*layer, bank, std::nullopt, minute, {}, false);
      ASSERT_TRUE(stream);
      EXPECT_TRUE(same_bits(rest_of(*stream, frames_per_call), *whole))
          << layer->name << " in calls of " << frames_per_call << " frames";
    }
  }
}

TEST_F(LayerStreamSungTest, AStreamFromTheMiddleOfAPhraseOrAForkThereGoesOnAsTheWholeRender) {
  const Layer layer = sung("layer");
  const auto whole = render_layer_buffer(layer, bank, std::nullopt, minute, {}, false);
  ASSERT_TRUE(whole);
  auto opened = LayerStream::open(layer, bank, std::nullopt, minute, {}, false);
  ASSERT_TRUE(opened);
  // In the first short phrase, in the one across the first stretch's end on either
  // side of it, on the third stretch's start inside the long phrase, and in the
  // choir's phrase.
  for (const std::uint64_t frame : {std::uint64_t{256} * 300, std::uint64_t{256} * 2030, stretch,
                                    std::uint64_t{256} * 2060, 2 * stretch, std::uint64_t{256} * 8000}) {
    LayerStream stream = opened->from_frame(frame);
    ASSERT_EQ(stream.position(), frame);
    const std::span<const float> expected = std::span(*whole).subspan(2 * frame);
    // Half way on, into what has not been sung yet for most of the frames.
    const std::uint64_t half = (stream.frames() - frame) / 2 / 256 * 256;
    std::vector<float> head(2 * half);
    ASSERT_EQ(stream.render_next(head), half);
    EXPECT_TRUE(same_bits(head, expected.first(head.size()))) << "from frame " << frame;
    LayerStream fork = stream.fork();
    EXPECT_TRUE(same_bits(rest_of(fork, 256 * 37), expected.subspan(head.size()))) << "fork from frame " << frame;
    EXPECT_TRUE(same_bits(rest_of(stream, 256), expected.subspan(head.size()))) << "from frame " << frame;
  }
  EXPECT_TRUE(same_bits(rest_of(*opened, 256 * 37), *whole));
}

TEST_F(LayerStreamSungTest, WhatSingingFailsWithIsFoundWhenTheLayerIsOpened) {
  song::Sound stranger;
  stranger.voice = "tenor";
  fixture.sound("stranger", stranger);
  struct Case {
    std::vector<Note> notes;
    std::string message;
  };
  Note wordless = Note::flat("alto", 100.0f, 0.0f, 1.0f);
  Note gibberish = Note::flat("alto", 100.0f, 0.0f, 1.0f);
  gibberish.set_text("l%");
  // Longer than the singer sings in one go.
  Note endless = Note::flat("alto", 100.0f, 0.0f, 1300.0f);
  endless.set_text("a");
  const std::vector<Case> cases = {
      {phrase("stranger", 100.0f, 2), "unknown voice 'tenor'"},
      {{wordless}, "note on voice sound 'alto' has no text"},
      {{gibberish}, "invalid note text: "},
      {{endless}, "could not sing sound 'alto': sung phrase of 650 s is longer than 600 s"},
  };
  for (const Case& c : cases) {
    Layer layer = sung("failing");
    layer.notes.edit().insert(layer.notes.end(), c.notes.begin(), c.notes.end());
    const auto stream = LayerStream::open(layer, bank, std::nullopt, minute, {}, false);
    const auto whole = render_layer_buffer(layer, bank, std::nullopt, minute, {}, false);
    ASSERT_FALSE(stream) << c.message;
    ASSERT_FALSE(whole) << c.message;
    EXPECT_EQ(stream.error().message(), whole.error().message());
    EXPECT_EQ(stream.error().message().rfind(c.message, 0), 0u) << stream.error().message();
  }
}

}  // namespace
}  // namespace ostrel::track::player::render
