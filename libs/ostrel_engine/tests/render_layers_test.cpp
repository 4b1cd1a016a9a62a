/*
 * Renders layers that share one sound, hiss, and checks what comes back from the threaded call,
 * which takes pointers to many layers and gives one result per layer in the same order, and from
 * the single-layer calls. Both routes look sounds up through a bank interface, so some tests put a
 * bank of their own in place of the document's to make a lookup fail or to observe the thread that
 * does it. The remaining tests push times, lengths and tempos to their limits, where a render must
 * give either an error with an exact message or a finite buffer of bounded size.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "ostrel/track/player/render.hpp"
#include "ostrel/track/player/render_time.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"
#include "tavrin_test/numbered.hpp"

namespace ostrel::track::player::render {
namespace {

using multisong::Layer;
using song::Note;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
using testing::steady;

// The fixture is declared before the bank because members are built in that order and the bank is
// constructed from the fixture's document. Swapping them would hand the bank a document that does
// not exist yet.
struct LayersTest : ::testing::Test {
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};

  LayersTest() { fixture.sound("hiss", testing::noise()); }

  Layer layer_with(std::string name, std::vector<Note> notes) {
    Layer layer(std::move(name));
    layer.notes = std::move(notes);
    return layer;
  }
};

// Solo beats mute: once one layer is soloed, only soloed layers are heard, and a layer that is
// both muted and soloed stays silent, as the third case shows.
TEST_F(LayersTest, MuteAndSoloLeaveLayersOut) {
  struct Case {
    // One pair per layer, mute first and solo second.
    std::vector<std::pair<bool, bool>> mute_solo;
    std::vector<bool> heard;
  };
  const std::vector<Case> cases = {
      {{{false, false}, {true, false}, {false, false}}, {true, false, true}},
      {{{false, false}, {false, true}, {false, false}}, {false, true, false}},
      {{{true, true}, {false, true}, {false, false}}, {false, true, false}},
  };
  for (const Case& c : cases) {
    std::vector<Layer> layers;
    for (std::size_t i = 0; i < c.mute_solo.size(); ++i) {
      layers.push_back(layer_with(tavrin::test::numbered("l", i), {Note::flat("hiss", 0.0f, 0.0f, 0.01f)}));
      layers.back().mute = c.mute_solo[i].first;
      layers.back().solo = c.mute_solo[i].second;
    }
    // The pointers are taken only after the last push_back, since a growing vector moves its
    // layers and would leave earlier pointers dangling.
    std::vector<const Layer*> refs;
    for (const Layer& layer : layers) refs.push_back(&layer);
    // The sixth argument decides whether mute and solo count. A layer left out keeps its place in
    // the result as an empty optional, so indices still match the input.
    auto honoured = render_layers_threaded(refs, bank, std::nullopt, steady, {}, true, false);
    ASSERT_TRUE(honoured);
    for (std::size_t i = 0; i < c.heard.size(); ++i) EXPECT_EQ((*honoured)[i].has_value(), c.heard[i]) << i;
    auto every = render_layers_threaded(refs, bank, std::nullopt, steady, {}, false, false);
    ASSERT_TRUE(every);
    for (std::size_t i = 0; i < c.heard.size(); ++i) {
      ASSERT_TRUE((*every)[i]);
      // With mute and solo ignored, each layer must match its own single render sample for sample,
      // so neither threading nor the neighbouring layers may alter a value.
      EXPECT_EQ(*(*every)[i], *render_layer_buffer(layers[i], bank, std::nullopt, steady, {}, false));
    }
  }
}

// Layers c and d both fail, each on a different unknown sound. The error must name the one from c
// even if the thread rendering d finishes first, which keeps the message the same from run to run.
TEST_F(LayersTest, TheFirstFailingLayerInLayerOrderIsTheError) {
  const std::vector<Layer> layers = {
      layer_with("a", {Note::flat("hiss", 0.0f, 0.0f, 0.1f)}),
      layer_with("b", {Note::flat("hiss", 0.0f, 0.0f, 0.1f)}),
      layer_with("c", {Note::flat("missing", 0.0f, 0.0f, 0.1f)}),
      layer_with("d", {Note::flat("gone", 0.0f, 0.0f, 0.1f)}),
  };
  std::vector<const Layer*> refs;
  for (const Layer& layer : layers) refs.push_back(&layer);
  auto result = render_layers_threaded(refs, bank, std::nullopt, steady, {}, true, false);
  ASSERT_FALSE(result);
  ASSERT_NE(result.error().get_if<PlayerError::UnknownSound>(), nullptr);
  EXPECT_EQ(result.error().message(), "unknown sound 'missing'");
}

// A bank whose sound lookups run out of memory, as a render thread may.
struct ExhaustedBank final : bank::SoundBank {
  const multisong::ReverbPreset* reverb_preset(std::string_view) const override { return nullptr; }
  const std::vector<song::WavePoint>* wave(std::string_view) const override { return nullptr; }
  const multisong::Layer* layer(std::string_view) const override { return nullptr; }
  const std::vector<song::Note>* motif(std::string_view) const override { return nullptr; }
  const song::Scale* scale(std::string_view) const override { return nullptr; }
  // The note's sound is looked up while its layer is rendered, so this throws in the middle of the
  // render and not while the call is being set up.
  const song::Sound* sound(std::string_view) const override { throw std::bad_alloc(); }
  const song::Sample* sample(std::string_view) const override { return nullptr; }
  const song::Tuning* tuning(std::string_view) const override { return nullptr; }
};

// An exception that leaves a thread's function ends the process through std::terminate, so
// bad_alloc has to come back as an error value that names the layer.
TEST_F(LayersTest, RunningOutOfMemoryIsAnErrorOfThatRender) {
  const ExhaustedBank exhausted;
  const Layer layer = layer_with("pad", {Note::flat("hiss", 0.0f, 0.0f, 0.1f)});
  const std::vector<const Layer*> refs = {&layer};
  auto result = render_layers_threaded(refs, exhausted, std::nullopt, steady, {}, true, false);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "could not render layer 'pad': out of memory");
}

// A bank over a document that notes the floating-point control bits of the thread
// that looks a sound up, which is the thread rendering the layer.
struct WatchingBank final : bank::SoundBank {
  explicit WatchingBank(const multisong::TrackSections& document) : inner(document) {}
  const multisong::ReverbPreset* reverb_preset(std::string_view n) const override { return inner.reverb_preset(n); }
  const std::vector<song::WavePoint>* wave(std::string_view n) const override { return inner.wave(n); }
  const multisong::Layer* layer(std::string_view n) const override { return inner.layer(n); }
  const std::vector<song::Note>* motif(std::string_view n) const override { return inner.motif(n); }
  const song::Scale* scale(std::string_view n) const override { return inner.scale(n); }
  const song::Sound* sound(std::string_view n) const override {
    // Reads the MXCSR register, which each thread has for itself, so the value belongs to
    // whichever thread made the lookup.
    control_bits.store(_mm_getcsr());
    return inner.sound(n);
  }
  const song::Sample* sample(std::string_view n) const override { return inner.sample(n); }
  const song::Tuning* tuning(std::string_view n) const override { return inner.tuning(n); }

  bank::DocumentBank inner;
  // Mutable because the lookup that writes it is const, and atomic because the writer may be a
  // render thread while the test thread reads.
  mutable std::atomic<unsigned> control_bits{0};
};

TEST_F(LayersTest, RenderThreadsFlushDenormalsAndTheCallerKeepsItsOwnSetting) {
  // Bit 15 of MXCSR flushes denormal results to zero and bit 6 treats denormal inputs as zero:
  // 0x8000 + 0x0040.
  constexpr unsigned flush_bits = 0x8040u;
  const WatchingBank watching(fixture.document);
  const Layer layer = layer_with("pad", {Note::flat("hiss", 0.0f, 0.0f, 0.01f)});
  const std::vector<const Layer*> refs = {&layer};
  const unsigned before = _mm_getcsr();
  ASSERT_TRUE(render_layers_threaded(refs, watching, std::nullopt, steady, {}, true, false));
  EXPECT_EQ(watching.control_bits.load() & flush_bits, flush_bits);
  // Cleared so that the next check cannot pass on bits left over from the threaded render.
  watching.control_bits.store(0);
  ASSERT_TRUE(render_layer(layer, watching, std::nullopt, steady, false, {}));
  EXPECT_EQ(watching.control_bits.load() & flush_bits, flush_bits);
  // Compares the whole register, so rounding mode, exception masks and sticky status flags must
  // also be as they were before both renders.
  EXPECT_EQ(_mm_getcsr(), before);
}

// Values a file can hold that name no sane time or length: each ends in an error
// or in a buffer of sane size, never in a crash or an endless allocation.
TEST_F(LayersTest, HostileTimesAndLengths) {
  struct Case {
    const char* what;
    Layer layer;
    song::Tempo tempo;
    std::optional<std::string> error;  // none: renders
  };
  const auto note = [](float start, float length) { return Note::flat("hiss", start, 0.0f, length); };
  const auto looped = [&](float length, std::vector<Note> notes) {
    Layer layer = layer_with("loop", std::move(notes));
    layer.loop_length = length;
    return layer;
  };
  const std::string too_long = "layer 'l' would last longer than the longest render of one hour";
  const std::string loop_too_long = "loop of layer 'loop' would last longer than the longest render of one hour";
  // Infinite or NaN starts and lengths of a note render, while finite but huge ones are too long.
  // An infinite loop length is an error, but a NaN or negative one is not. A loop of 4 beats also
  // keeps a note of 1e38 beats from failing, because the loop bounds the buffer.
  const std::vector<Case> cases = {
      {"start 1e30", layer_with("l", {note(1e30f, 1.0f)}), steady, too_long},
      {"start inf", layer_with("l", {note(inf, 1.0f)}), steady, std::nullopt},
      {"start -inf", layer_with("l", {note(-inf, 1.0f)}), steady, std::nullopt},
      {"start nan", layer_with("l", {note(nan, 1.0f)}), steady, std::nullopt},
      {"length 1e38", layer_with("l", {note(0.0f, 1e38f)}), steady, too_long},
      {"length inf", layer_with("l", {note(0.0f, inf)}), steady, std::nullopt},
      {"length nan", layer_with("l", {note(0.0f, nan)}), steady, std::nullopt},
      {"length -5", layer_with("l", {note(1.0f, -5.0f)}), steady, std::nullopt},
      {"loop 1e30", looped(1e30f, {note(0.0f, 1.0f)}), steady, loop_too_long},
      {"loop inf", looped(inf, {note(0.0f, 1.0f)}), steady, loop_too_long},
      {"loop nan", looped(nan, {note(0.0f, 1.0f)}), steady, std::nullopt},
      {"loop -2", looped(-2.0f, {note(0.0f, 1.0f)}), steady, std::nullopt},
      {"loop with a note of 1e38", looped(4.0f, {note(0.0f, 1e38f), note(1e30f, 1.0f)}), steady, std::nullopt},
      {"past a ramp's stop", layer_with("l", {note(1.0f, 1.0f), note(9.0f, 1.0f), note(40.0f, 1.0f)}),
       {120.0f, 0.5f, 4.0f}, std::nullopt},
      {"loop past a ramp's stop", looped(100.0f, {note(0.0f, 1.0f)}), {120.0f, 0.5f, 4.0f}, std::nullopt},
      {"pitch nan", layer_with("l", {note(0.0f, 1.0f)}), steady, std::nullopt},
      {"slowest tempo", layer_with("l", {note(1.0f, 1.0f)}), {1.0f, 1.0f, 16.0f}, std::nullopt},
  };
  for (const Case& c : cases) {
    Layer layer = c.layer;
    // The note helper passes pitch 0, so the case that needs a NaN pitch is recognised by its
    // label and patched here, on the copy.
    if (std::string_view(c.what) == "pitch nan") layer.notes.edit()[0].pitch = nan;
    // Volume, pan and a held param are NaN in every case, so the finite samples checked below also
    // show that none of these reach the output.
    layer.volume = nan;
    layer.pan = nan;
    auto result = render_layer_buffer(layer, bank, std::nullopt, c.tempo, {{"p", nan}}, false);
    if (c.error) {
      ASSERT_FALSE(result) << c.what;
      EXPECT_EQ(result.error().message(), *c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(result) << c.what << ": " << result.error().message();
    // Two channels of 600 seconds at 44100 frames each, far below the hour at which a render is
    // refused.
    EXPECT_LE(result->size(), 2u * 600u * 44100u) << c.what;
    for (const float sample : *result) ASSERT_TRUE(std::isfinite(sample)) << c.what;
  }
}

// The speed falls by half over the first 4 beats, so at the same slope the other half is gone 4
// beats later. Time grows without bound towards that beat, which is why the last reachable beat
// lies just short of 8.
TEST_F(LayersTest, NotesPastASlowingTempoStopAreSkippedAndEndsAreHeldThere) {
  // Ramp 0.5 over 4 beats comes to a stop at beat 8.
  const song::Tempo slowing{120.0f, 0.5f, 4.0f};
  EXPECT_LT(render_time::last_reachable_beat(slowing), 8.0f);
  EXPECT_GT(render_time::last_reachable_beat(slowing), 7.999f);
  // A start at or after the stop has no time at all, so the result is empty. An end is treated
  // differently below: beat 50 is pulled back to the last reachable beat and gets a finite time.
  EXPECT_FALSE(render_time::start_seconds(slowing, 8.0f));
  EXPECT_FALSE(render_time::start_seconds(slowing, 9.0f));
  ASSERT_TRUE(render_time::start_seconds(slowing, 2.0f));
  EXPECT_EQ(*render_time::start_seconds(slowing, 2.0f), slowing.seconds_at(2.0f));
  const auto held_end = render_time::end_seconds(slowing, 50.0f);
  ASSERT_TRUE(held_end);
  EXPECT_TRUE(std::isfinite(*held_end));
  // A tempo that does not slow down has no stop, so every beat can be reached.
  EXPECT_EQ(render_time::last_reachable_beat(steady), inf);

  const Layer past = layer_with("l", {Note::flat("hiss", 9.0f, 0.0f, 1.0f)});
  auto silent = render_layer_buffer(past, bank, std::nullopt, slowing, {}, false);
  ASSERT_TRUE(silent);
  EXPECT_TRUE(silent->empty());
  // Runs from beat 7 to beat 12, across the stop at 8: it starts on time and its end is held. The
  // size is halved below because the buffer interleaves two channels.
  const Layer across = layer_with("l", {Note::flat("hiss", 7.0f, 0.0f, 5.0f)});
  auto held = render_layer_buffer(across, bank, std::nullopt, slowing, {}, false);
  ASSERT_TRUE(held);
  EXPECT_EQ(testing::first_sounding_frame(*held), frame_of(slowing.seconds_at(7.0f)));
  EXPECT_LE(held->size() / 2, frame_of(*held_end) + 1);
}

TEST_F(LayersTest, ALoopCutsWhatSoundsPastItAndALayerPastTheLongestRenderFails) {
  // A beat lasts half a second at the steady tempo, so beat 7300 falls at 3650 seconds, past the
  // limit of 3600.
  Layer layer = layer_with("l", {Note::flat("hiss", 0.0f, 0.0f, 3.0f), Note::flat("hiss", 7300.0f, 0.0f, 1.0f)});
  auto long_layer = render_layer_buffer(layer, bank, std::nullopt, steady, {}, false);
  ASSERT_FALSE(long_layer);
  ASSERT_NE(long_layer.error().get_if<PlayerError::TooLong>(), nullptr);
  // The same notes now render: the loop of 2 beats leaves out the note at beat 7300 and cuts the
  // 3-beat note, giving one second of stereo.
  layer.loop_length = 2.0f;
  auto looped = render_layer_buffer(layer, bank, std::nullopt, steady, {}, false);
  ASSERT_TRUE(looped);
  EXPECT_EQ(looped->size(), 2u * 44100u);
  // The first note is still sounding at the cut, so the last sample is not silent.
  EXPECT_NE(looped->back(), 0.0f);
}

}  // namespace
}  // namespace ostrel::track::player::render
