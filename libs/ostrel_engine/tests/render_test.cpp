/*
 * Renders single layers to interleaved stereo buffers and measures the sound: where it starts, its
 * frequency, its peak and its balance between channels. Most tests add sounds to the fixture's
 * document, build a layer of a few notes and compare the buffer with a worked number or with a
 * second render that should match it. At the steady tempo a beat lasts half a second, or 22050
 * frames, and most expected positions and sizes follow from that. The last tests cover soft
 * clipping, long layers mixed in stretches and curves with huge repeat counts.
 */
#include "ostrel/track/player/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "ostrel/track/player/envelope.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/waveform.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "wav_writer.hpp"

namespace ostrel::track::player::render {
namespace {

using multisong::Layer;
using song::Note;

using testing::steady;

// The bank is built before a test adds its sounds, yet renders find them, so it has to read the
// live document and not a snapshot. The fixture must stay declared first.
struct RenderTest : ::testing::Test {
  testing::SongFixture fixture;
  bank::DocumentBank bank{fixture.document};

  std::expected<StereoBuffer, PlayerError> render(const Layer& layer, const song::Tempo& tempo = steady,
                                                  bool centre_pan = false, const Params& params = {}) {
    return render_layer_buffer(layer, bank, std::nullopt, tempo, params, centre_pan);
  }
  // For tests that expect success. A failed render is recorded with its message and an empty
  // buffer is returned, because the fatal ASSERT macros cannot be used in a function that returns
  // a value.
  StereoBuffer rendered(const Layer& layer, const song::Tempo& tempo = steady, bool centre_pan = false,
                        const Params& params = {}) {
    auto buffer = render(layer, tempo, centre_pan, params);
    EXPECT_TRUE(buffer) << (buffer ? "" : buffer.error().message());
    return buffer.value_or(StereoBuffer{});
  }
};

// Without a loop length an empty layer has no frames. With one of 2 beats it lasts a full second,
// all of it silence.
TEST_F(RenderTest, EmptyLayersAndEmptyLoops) {
  Layer& empty = fixture.layer("empty");
  EXPECT_TRUE(rendered(empty).empty());
  empty.loop_length = 2.0f;
  const StereoBuffer loop = rendered(empty);
  EXPECT_EQ(loop.size(), 2u * 44100u);
  EXPECT_EQ(testing::peak(loop), 0.0f);
}

TEST_F(RenderTest, NotesStartWhereTheTempoPutsThem) {
  fixture.sound("hiss", testing::noise());
  struct Case {
    song::Tempo tempo;
    float beat;
  };
  // Covers a constant tempo, one that speeds up and two that slow down, with the notes placed
  // inside the ramps.
  const std::vector<Case> cases = {
      {steady, 2.0f}, {steady, 0.0f}, {{90.0f, 2.0f, 8.0f}, 3.0f}, {{140.0f, 0.5f, 8.0f}, 7.5f},
      {{60.0f, 0.25f, 4.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    Layer layer("one");
    layer.notes = {Note::flat("hiss", c.beat, 0.0f, 0.25f)};
    const StereoBuffer buffer = rendered(layer, c.tempo);
    EXPECT_EQ(testing::first_sounding_frame(buffer), frame_of(c.tempo.seconds_at(c.beat))) << c.beat;
  }
  // The cases above take their expected frame from the tempo itself. This one is a plain number,
  // beat 2 at one second, so a mistake shared by both sides would still show.
  Layer layer("two");
  layer.notes = {Note::flat("hiss", 2.0f, 0.0f, 0.25f)};
  EXPECT_EQ(testing::first_sounding_frame(rendered(layer)), 44100u);
}

TEST_F(RenderTest, ASineSoundsAtTheFrequencyOfItsTuning) {
  fixture.sound("pure", testing::tone());
  // Three steps to a period that doubles the frequency, so pitch numbers wrap every 3 steps
  // instead of every 12.
  fixture.document.tunings.items.push_back({"thirds", song::Tuning{{1.0f, 1.25f, 1.5f}, 2.0f}, std::nullopt});
  struct Case {
    std::optional<std::string> tuning;
    float root;
    float pitch;
    double hz;
  };
  // In the three-step tuning pitch 7 is two periods and one step: 300 * 4 * 1.25 = 1500 Hz. Pitch
  // -1 rounds down to the period below and takes its last step: 300 * 0.5 * 1.5 = 225 Hz. Without
  // a tuning, 12 equal steps make an octave.
  const std::vector<Case> cases = {
      {std::nullopt, 440.0f, 0.0f, 440.0},
      {std::nullopt, 440.0f, 7.0f, 440.0 * std::pow(2.0, 7.0 / 12.0)},
      {std::nullopt, 261.63f, -5.0f, 261.63 * std::pow(2.0, -5.0 / 12.0)},
      {"thirds", 300.0f, 7.0f, 300.0 * 4.0 * 1.25},
      {"thirds", 300.0f, -1.0f, 300.0 * 0.5 * 1.5},
  };
  for (const Case& c : cases) {
    Layer layer("melody");
    layer.tuning = c.tuning;
    layer.root = c.root;
    layer.notes = {Note::flat("pure", 0.0f, c.pitch, 2.0f)};
    const std::vector<float> left = testing::channel(rendered(layer), 0);
    // Two beats give about 44100 frames, enough for the window of 32768 that is measured.
    ASSERT_GE(left.size(), 32768u);
    EXPECT_NEAR(testing::dominant_frequency(std::span(left).first(32768)), c.hz, c.hz * 0.001) << c.pitch;
  }
}

TEST_F(RenderTest, PanLawAndCentredRendering) {
  fixture.sound("hiss", testing::noise());
  Layer layer("side");
  layer.notes = {Note::flat("hiss", 0.0f, 0.0f, 0.1f)};
  // Hard left must leave the right channel at exactly zero, not merely quiet.
  layer.pan = -1.0f;
  const StereoBuffer left_only = rendered(layer);
  ASSERT_FALSE(left_only.empty());
  EXPECT_GT(testing::peak(testing::channel(left_only, 0)), 0.1f);
  EXPECT_EQ(testing::peak(testing::channel(left_only, 1)), 0.0f);

  // Centred rendering ignores the layer's pan and puts the same signal in both channels, at the
  // centre gain of one over the square root of two.
  const StereoBuffer centred = rendered(layer, steady, true);
  ASSERT_EQ(centred.size(), left_only.size());
  for (std::size_t i = 0; i < centred.size(); i += 2) {
    EXPECT_EQ(centred[i], centred[i + 1]);
    EXPECT_EQ(centred[i], left_only[i] * 0.70710677f);
  }
}

TEST_F(RenderTest, APanBindingMapsItsHeldParam) {
  fixture.sound("hiss", testing::noise());
  struct Case {
    Params params;
    float pan;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The param runs from 0 to 1 across the binding's range of -1 to 1: 0.75 gives -1 + 0.75 * 2 =
  // 0.5, and 3 is held at the upper end. A missing or NaN param gives the lower end.
  const std::vector<Case> cases = {
      {{{"side", 0.75f}}, 0.5f}, {{{"side", 3.0f}}, 1.0f}, {{}, -1.0f}, {{{"side", nan}}, -1.0f},
  };
  for (const Case& c : cases) {
    Layer layer("bound");
    layer.notes = {Note::flat("hiss", 0.0f, 0.0f, 0.05f)};
    layer.pan_param = song::PanBinding{"side", -1.0f, 1.0f};
    Layer fixed("fixed");
    fixed.notes = layer.notes;
    fixed.pan = c.pan;
    EXPECT_EQ(rendered(layer, steady, false, c.params), rendered(fixed)) << c.pan;
  }
}

// Detune and volume jitter vary between notes but must be repeatable, so rendering the same note
// again gives identical samples while the same note at another start does not.
TEST_F(RenderTest, TheSameNoteAlwaysGetsTheSameVariation) {
  song::Sound sound = testing::tone("saw");
  sound.detune = 0.8f;
  sound.vol_jitter = 0.3f;
  fixture.sound("wobbly", sound);
  const auto note_at = [&](float start) {
    Layer layer("v");
    layer.notes = {Note::flat("wobbly", start, 0.0f, 0.5f)};
    const StereoBuffer buffer = rendered(layer);
    // Drops the silence before the note, two floats per frame, so that notes with different starts
    // can be compared from their own first frame.
    return std::vector<float>(buffer.begin() + 2 * frame_of(steady.seconds_at(start)), buffer.end());
  };
  EXPECT_EQ(note_at(1.0f), note_at(1.0f));
  const std::vector<float> later = note_at(1.5f);
  const std::vector<float> first = note_at(1.0f);
  ASSERT_EQ(later.size(), first.size());
  EXPECT_NE(later, first);
  EXPECT_NE(testing::peak(later), testing::peak(first));
}

TEST_F(RenderTest, SampledAndSynthesisedVoicesOfOneSoundAddUp) {
  tavrin::test::ScratchFolder folder("render");
  std::vector<float> ramp;
  for (int i = 0; i < 4410; ++i) ramp.push_back(static_cast<float>(i % 100) / 100.0f);
  folder.write("ramp.wav", testing::float_wav(ramp));
  song::Sound both = testing::tone("triangle");
  both.sample_zones = {{song::SampleSource::file("ramp.wav")}};
  // Clearing the harmonics leaves only the sample zone, so the two halves of the sound can be
  // rendered apart.
  song::Sound sampled = both;
  sampled.harmonics.clear();
  fixture.sound("both", both);
  fixture.sound("sampled", sampled);
  fixture.sound("synth", testing::tone("triangle"));
  fixture.sound("nothing", song::Sound{});
  const auto render_with = [&](const char* sound) {
    Layer layer("mix");
    layer.notes = {Note::flat(sound, 0.5f, 0.0f, 0.25f)};
    // Passes the scratch folder, where the sample's file name is resolved. The fixture's own
    // helper passes no folder.
    auto buffer = render_layer(layer, bank, folder.path(), steady, false, {});
    EXPECT_TRUE(buffer) << (buffer ? "" : buffer.error().message());
    return buffer.value_or(StereoBuffer{});
  };
  const StereoBuffer sum = render_with("both");
  StereoBuffer parts = render_with("sampled");
  const StereoBuffer synth = render_with("synth");
  // The sampled and the synthesised part may end at different frames, so the shorter is padded
  // with silence before adding.
  parts.resize(std::max(parts.size(), synth.size()), 0.0f);
  for (std::size_t i = 0; i < synth.size(); ++i) parts[i] += synth[i];
  EXPECT_EQ(sum, parts);
  // Without this the sum would also hold if the sample had never been loaded.
  EXPECT_GT(testing::peak(render_with("sampled")), 0.5f);
  EXPECT_EQ(testing::peak(render_with("nothing")), 0.0f);
}

TEST_F(RenderTest, SungNotesArePhrasedAndPlacedAtTheirStart) {
  song::Sound voice;
  voice.voice = "female";
  fixture.sound("alto", voice);
  Layer layer("choir");
  Note second = Note::flat("alto", 2.0f, 0.0f, 0.5f);
  second.set_text("la");
  Note first = Note::flat("alto", 1.0f, 0.0f, 0.5f);
  first.set_text("ma");
  // Listed out of order on purpose: the sound must still begin with the note at beat 1, frame
  // 22050, give or take 2 frames.
  layer.notes = {second, first};
  const StereoBuffer buffer = rendered(layer);
  const auto start = testing::first_sounding_frame(buffer);
  ASSERT_TRUE(start);
  EXPECT_NEAR(static_cast<double>(*start), 22050.0, 2.0);
  EXPECT_GT(testing::rms(testing::channel(buffer, 0)), 0.01);

  Note wordless = Note::flat("alto", 3.0f, 0.0f, 0.5f);
  // One sung note without text fails the whole layer, although the other two could be sung.
  layer.notes.push_back(wordless);
  auto failed = render(layer);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "note on voice sound 'alto' has no text");
}

// Up to 0.8 in either direction the value passes unchanged; beyond that it bends towards 1. The
// entry for 1.0 equals 0.8 + 0.2 * tanh(1).
TEST(SoftClip, KeepsTheBodyAndBendsThePeaks) {
  struct Case {
    float x;
    float y;
  };
  for (const Case& c : std::vector<Case>{{0.0f, 0.0f}, {0.5f, 0.5f}, {0.8f, 0.8f}, {-0.8f, -0.8f},
                                        {1.0f, 0.95231884f}, {-5.0f, -1.0f}, {1e30f, 1.0f}}) {
    EXPECT_NEAR(soft_clip(c.x), c.y, 2e-7f) << c.x;
  }
  EXPECT_TRUE(std::isnan(soft_clip(std::numeric_limits<float>::quiet_NaN())));
  // Just past the bend the output still rises as fast as the input, so there is no corner at 0.8.
  EXPECT_NEAR(soft_clip(0.8001f) - 0.8f, 0.0001f, 1e-6f);
}

// A long layer is mixed several stretches of the song at once (about 23.8 beats
// each here): whatever crosses from one stretch into the next, or spans several,
// must sound exactly once.
TEST_F(RenderTest, ALongLayerIsTheSumOfItsNotesRenderedAlone) {
  fixture.sound("hiss", testing::noise());
  std::vector<Note> notes;
  for (float beat = 0.0f; beat < 70.0f; beat += 3.1f) notes.push_back(Note::flat("hiss", beat, beat / 8.0f, 0.7f));
  // With boundaries near beats 23.8, 47.6 and 71.4, this note ends at 24.5, the next at 40, the
  // third at 62 and the last at 72.
  notes.push_back(Note::flat("hiss", 23.5f, 3.0f, 1.0f));    // over the first boundary
  notes.push_back(Note::flat("hiss", 10.0f, 5.0f, 30.0f));   // into the next stretch
  notes.push_back(Note::flat("hiss", 2.0f, 7.0f, 60.0f));    // over two boundaries
  notes.push_back(Note::flat("hiss", 47.0f, -2.0f, 25.0f));  // from the second stretch into the fourth
  Layer layer("long");
  layer.pan = 0.3f;

  StereoBuffer alone;
  for (const Note& note : notes) {
    layer.notes = {note};
    const StereoBuffer single = rendered(layer);
    ASSERT_EQ(testing::first_sounding_frame(single), frame_of(steady.seconds_at(note.start))) << note.start;
    // Each single render begins at the start of the song, so the buffers add index by index, and
    // the sum is as long as the longest of them.
    alone.resize(std::max(alone.size(), single.size()), 0.0f);
    for (std::size_t k = 0; k < single.size(); ++k) alone[k] += single[k];
  }
  layer.notes = notes;
  const StereoBuffer together = rendered(layer);
  ASSERT_EQ(together.size(), alone.size());
  // The notes are added in a different order than in the mix, and float addition rounds
  // differently by order, hence the small tolerance.
  for (std::size_t k = 0; k < alone.size(); ++k) ASSERT_NEAR(together[k], alone[k], 1e-5f) << "sample " << k;
  // Two renders of the same layer must agree exactly, however the stretches are shared out.
  EXPECT_EQ(rendered(layer), together);
}

TEST_F(RenderTest, ACurveRepeatedFourBillionTimesPlaysFromItsOwnPoints) {
  fixture.sound("pure", testing::tone());
  Note note = Note::flat("pure", 0.0f, 0.0f, 1.0f);
  note.set_pitch_curve(waveform::ramp_curve(12.0f, false, false));
  note.set_volume_curve(waveform::volume_ramp(0.25f, false, false));
  // The largest 32-bit count, 4294967295. Writing the points out once per repeat would exhaust
  // memory, so the envelopes must hold the points once, next to the count.
  note.set_pitch_repeat(std::numeric_limits<std::uint32_t>::max());
  note.set_volume_repeat(std::numeric_limits<std::uint32_t>::max());
  // The voice's curves keep the note's own points, whatever the count.
  const auto frequency = envelope::frequency_envelope(note, song::Tuning::default_tuning(), 440.0f, 0.0f);
  const auto gain = envelope::volume_envelope(note, 1.0f);
  EXPECT_EQ(frequency.points.size(), note.pitch_curve().size());
  EXPECT_EQ(frequency.copies, note.pitch_repeat());
  EXPECT_EQ(gain.points.size(), 2u);
  EXPECT_EQ(gain.copies, note.volume_repeat());

  Layer layer("bends");
  layer.notes = {note};
  const StereoBuffer buffer = rendered(layer);
  // One beat long: repeating the curves must not lengthen the note.
  ASSERT_EQ(buffer.size(), 2u * 22050u);
  EXPECT_TRUE(std::ranges::all_of(buffer, [](float sample) { return std::isfinite(sample); }));
  EXPECT_GT(testing::peak(buffer), 0.1f);
}

}  // namespace
}  // namespace ostrel::track::player::render
