/*
 * Checks how a sound zone becomes ready-to-play samples: a cache decodes the WAV file, then
 * applies the named sample's trim, stretch, reversal, gain and fades, and converts its loop from
 * seconds to frame numbers. The fixture writes a ramp whose values reveal their source frame, so
 * exact comparisons show which frames survived and in what order. Tests add settings to a shared
 * document, load zones through one cache, and inspect its decoded and prepared maps to see what
 * work was reused. The last tests call the preparation and path functions directly, without a
 * cache.
 */
#include "ostrel/track/player/samples.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "ostrel/track/player/mixer_build.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "signal_measure.hpp"
#include "wav_writer.hpp"

namespace ostrel::track::player::samples {
namespace {

using song::Sample;
using song::SampleLoop;
using song::SampleSource;
using song::SampleTrim;
using song::SampleZone;
using Loop = std::pair<std::size_t, std::size_t>;

// Two seconds at 44100 frames per second, so 0.5 s in a test's settings is frame 22050 and 1.5 s
// is frame 66150.
constexpr std::size_t two_seconds = 88200;

// Frame i of the recordings holds i / 100000, so each value tells where it came from.
float at(std::size_t frame) { return static_cast<float>(frame) * 1e-5f; }

// Each test gets its own folder, document and cache, so files and cache entries never carry over
// between tests. Member order matters: bank_ is built from document_, which must therefore be
// declared before it.
class SampleCacheTest : public ::testing::Test {
 protected:
  // The bank is built while the document is still empty; samples that named() adds later are
  // nevertheless found through it.
  SampleCacheTest() : folder_("sample-cache"), bank_(document_) {
    folder_.write("ramp.wav", testing::float_wav(testing::ramp(two_seconds, 1e-5f)));
  }

  // A sample of the document playing ramp.wav with the settings that `set` makes.
  template <class Settings>
  const SampleZone& named(std::string name, Settings set) {
    Sample sample;
    sample.file = "ramp.wav";
    set(sample);
    // The name is copied here because the next statement moves it into the zone; swapping the two
    // would store a moved-from name in the document.
    document_.samples.items.push_back({name, std::move(sample), std::nullopt});
    zones_.push_back({SampleSource::named(std::move(name))});
    return zones_.back();
  }

  // Loads relative to the scratch folder. A failure is reported but does not stop the test; the
  // caller then gets a default PreparedSample. The message is only evaluated on failure, when an
  // error exists to read.
  PreparedSample load(const SampleZone& zone) {
    auto prepared = cache_.load(bank_, zone, folder_.path());
    EXPECT_TRUE(prepared) << prepared.error().message();
    return prepared ? *prepared : PreparedSample{};
  }

  std::string error_of(const SampleZone& zone) {
    const auto prepared = cache_.load(bank_, zone, folder_.path());
    return prepared ? "no error" : prepared.error().message();
  }

  tavrin::test::ScratchFolder folder_;
  multisong::TrackSections document_;
  bank::DocumentBank bank_;
  SampleCache cache_;
  // A deque because named() returns references into it: push_back leaves references to earlier
  // elements valid, where a growing vector would invalidate them.
  std::deque<SampleZone> zones_;
};

TEST_F(SampleCacheTest, AQuotedFileIsDecodedAndPlayedWhole) {
  const PreparedSample prepared = load({SampleSource::file("ramp.wav")});
  ASSERT_EQ(prepared.samples->size(), two_seconds);
  EXPECT_EQ((*prepared.samples)[12345], at(12345));
  EXPECT_FALSE(prepared.loop_points);
  // A zone that quotes a file has no settings to apply, so it leaves an entry among the decoded
  // files only.
  EXPECT_TRUE(cache_.prepared.empty());
  EXPECT_EQ(cache_.decoded.size(), 1u);
}

TEST_F(SampleCacheTest, AnUnchangedSampleSharesTheDecodedListAndFindsItsLoop) {
  const SampleZone& zone = named("plain", [](Sample& s) { s.loop = SampleLoop{0.5f, 1.0f}; });
  const PreparedSample prepared = load(zone);
  const PreparedSample file = load({SampleSource::file("ramp.wav")});
  EXPECT_EQ(prepared.samples, file.samples);
  EXPECT_EQ(prepared.loop_points, (Loop{22050, 44100}));
  // One decoded entry after two loads shows that the named sample and the quoted file used the
  // same decode.
  EXPECT_EQ(cache_.decoded.size(), 1u);
}

// The loop end of 3.0 s would be frame 132300 and is cut to the 88200 frames there are. A loop
// starting at 2.5 s, frame 110250, lies wholly outside and gives no loop points.
TEST_F(SampleCacheTest, LoopPointsOfAnUnchangedSampleStopAtItsEnd) {
  EXPECT_EQ(load(named("late", [](Sample& s) { s.loop = SampleLoop{1.5f, 3.0f}; })).loop_points, (Loop{66150, 88200}));
  EXPECT_FALSE(load(named("outside", [](Sample& s) { s.loop = SampleLoop{2.5f, 3.0f}; })).loop_points);
}

TEST_F(SampleCacheTest, ASamplePlayedByTwoZonesIsPreparedOnce) {
  const SampleZone& first = named("soft", [](Sample& s) { s.gain = 0.5f; });
  // A separate zone with other values of its own but the same sample name, so reuse has to come
  // from the sample, not from the zone object.
  const SampleZone second{SampleSource::named("soft"), 0.0f, 12.0f};
  const PreparedSample a = load(first);
  const PreparedSample b = load(second);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_EQ(cache_.prepared.size(), 1u);
  EXPECT_EQ(cache_.decoded.size(), 1u);
  EXPECT_EQ((*a.samples)[1000], at(1000) * 0.5f);
}

// Cutting 0.5 s removes 22050 of 88200 frames, leaving 66150; without an end the trim runs to the
// file's last frame.
TEST_F(SampleCacheTest, ATrimKeepsTheFramesFromItsStart) {
  const PreparedSample prepared = load(named("late", [](Sample& s) { s.trim = SampleTrim{0.5f, std::nullopt}; }));
  ASSERT_EQ(prepared.samples->size(), 66150u);
  EXPECT_EQ(prepared.samples->front(), at(22050));
  EXPECT_EQ(prepared.samples->back(), at(two_seconds - 1));
}

TEST_F(SampleCacheTest, ATrimToItsEndAndATrimEndingBeforeItsStart) {
  const PreparedSample middle = load(named("middle", [](Sample& s) { s.trim = SampleTrim{0.5f, 1.0f}; }));
  ASSERT_EQ(middle.samples->size(), 22050u);
  EXPECT_EQ(middle.samples->front(), at(22050));
  // A trim that ends before it starts, or starts past the two-second file, is a successful load of
  // no frames, not an error.
  EXPECT_TRUE(load(named("backwards", [](Sample& s) { s.trim = SampleTrim{1.0f, 0.5f}; })).samples->empty());
  EXPECT_TRUE(load(named("past", [](Sample& s) { s.trim = SampleTrim{5.0f, std::nullopt}; })).samples->empty());
}

TEST_F(SampleCacheTest, AStretchLengthensTheSampleAtItsPitch) {
  folder_.write("tone.wav", testing::float_wav(testing::sine(10000, 100.0, 0.5)));
  const PreparedSample prepared = load(named("slow", [](Sample& s) {
    s.file = "tone.wav";
    s.stretch = 2.0f;
  }));
  ASSERT_EQ(prepared.samples->size(), 20000u);
  // Leaves out 2000 frames at either end, so that only the steady middle of the stretched tone is
  // measured. Its period must stay 100 samples; merely resampling to double length would make it
  // 200.
  const auto steady = std::span<const float>(*prepared.samples).subspan(2000, 16000);
  EXPECT_NEAR(testing::mean_period(steady), 100.0, 0.5);
  EXPECT_NEAR(testing::peak(steady), 0.5f, 0.02f);
}

// A factor of 0 is treated as no stretch: neither the length nor the loop points are scaled by it.
TEST_F(SampleCacheTest, AStretchFactorThatIsNotPositiveStretchesNothingAndKeepsTheLoop) {
  const PreparedSample prepared = load(named("flat", [](Sample& s) {
    s.stretch = 0.0f;
    s.loop = SampleLoop{0.5f, 1.0f};
  }));
  EXPECT_EQ(prepared.samples->size(), two_seconds);
  EXPECT_EQ(prepared.loop_points, (Loop{22050, 44100}));
}

// The loop covers frames 44100 to 66150 of the file. Read backward its ends swap and count from
// the other side: 88200 - 66150 = 22050 and 88200 - 44100 = 44100.
TEST_F(SampleCacheTest, AReversedSamplePlaysBackwardWithMirroredLoop) {
  const PreparedSample prepared = load(named("back", [](Sample& s) {
    s.reverse = true;
    s.loop = SampleLoop{1.0f, 1.5f};
  }));
  ASSERT_EQ(prepared.samples->size(), two_seconds);
  EXPECT_EQ(prepared.samples->front(), at(two_seconds - 1));
  EXPECT_EQ(prepared.samples->back(), at(0));
  EXPECT_EQ(prepared.loop_points, (Loop{22050, 44100}));
}

// Loop times refer to the untrimmed file. The trim start is subtracted first and the stretch
// multiplied in after: (1.0 - 0.5) * 2 = 1 s and (1.5 - 0.5) * 2 = 2 s, frames 44100 and 88200.
// The length is 66150 * 2 = 132300.
TEST_F(SampleCacheTest, LoopPointsFollowTheTrimAndTheStretch) {
  const PreparedSample prepared = load(named("both", [](Sample& s) {
    s.trim = SampleTrim{0.5f, std::nullopt};
    s.stretch = 2.0f;
    s.loop = SampleLoop{1.0f, 1.5f};
  }));
  ASSERT_EQ(prepared.samples->size(), 132300u);
  EXPECT_EQ(prepared.loop_points, (Loop{44100, 88200}));
}

// For a trimmed sample a loop that does not fit is dropped whole, unlike the loop of an unchanged
// sample, whose end is shortened to fit.
TEST_F(SampleCacheTest, ALoopBeforeTheTrimOrPastThePreparedEndIsDropped) {
  EXPECT_FALSE(load(named("early", [](Sample& s) {
                 s.trim = SampleTrim{1.0f, std::nullopt};
                 s.loop = SampleLoop{0.5f, 1.5f};
               })).loop_points);
  EXPECT_FALSE(load(named("beyond", [](Sample& s) {
                 s.trim = SampleTrim{0.0f, 1.0f};
                 s.loop = SampleLoop{0.5f, 1.5f};
               })).loop_points);
  // The loop ends exactly at the prepared length, 0.75 s or 33075 frames, which still counts as
  // inside.
  EXPECT_EQ(load(named("inside",
                       [](Sample& s) {
                         s.trim = SampleTrim{0.25f, 1.0f};
                         s.loop = SampleLoop{0.5f, 1.0f};
                       }))
                .loop_points,
            (Loop{11025, 33075}));
}

TEST_F(SampleCacheTest, FadesRiseFromSilenceAndFallToTheLastSample) {
  folder_.write("flat.wav", testing::float_wav(std::vector<float>(two_seconds, 0.5f)));
  const PreparedSample in = load(named("in", [](Sample& s) {
    s.file = "flat.wav";
    s.fade_in = 0.1f;
  }));
  EXPECT_EQ((*in.samples)[0], 0.0f);
  // The fade lasts 0.1 s, 4410 frames, so halfway through, at frame 2205, the level is half of
  // 0.5; from frame 4410 on it is full.
  EXPECT_FLOAT_EQ((*in.samples)[2205], 0.25f);
  EXPECT_EQ((*in.samples)[4410], 0.5f);
  const PreparedSample out = load(named("out", [](Sample& s) {
    s.file = "flat.wav";
    s.gain = 2.0f;
    s.fade_out = 0.1f;
  }));
  // The fade-out does not reach zero within the sample: the last frame still has one 4410th of the
  // level, here 0.5 * 2.0 = 1.0.
  EXPECT_FLOAT_EQ(out.samples->back(), 1.0f / 4410.0f);
  EXPECT_EQ((*out.samples)[1000], 1.0f);
}

TEST_F(SampleCacheTest, AGainOrFadeThatIsNotAFiniteNumberChangesNothing) {
  folder_.write("flat.wav", testing::float_wav(std::vector<float>(4410, 0.5f)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const float bad : {nan, inf, -inf}) {
    // The zone count grows with each call to named(), making every name unique (gain0, fade1,
    // gain2, ...). A repeated name could find an earlier sample's settings or its cached result.
    const PreparedSample gained = load(named("gain" + std::to_string(zones_.size()), [bad](Sample& s) {
      s.file = "flat.wav";
      s.gain = bad;
    }));
    const PreparedSample faded = load(named("fade" + std::to_string(zones_.size()), [bad](Sample& s) {
      s.file = "flat.wav";
      s.fade_in = bad;
      s.fade_out = bad;
    }));
    for (const PreparedSample* prepared : {&gained, &faded}) {
      ASSERT_EQ(prepared->samples->size(), 4410u);
      for (const float x : *prepared->samples) ASSERT_EQ(x, 0.5f) << bad;
    }
  }
}

TEST_F(SampleCacheTest, AMissingFileEndsTheLoadNamingTheResolvedPath) {
  const SampleZone& zone = named("gone", [](Sample& s) { s.file = "missing.wav"; });
  EXPECT_EQ(error_of(zone),
            "could not open audio file '" + (folder_.path() / "missing.wav").string() + "': No such file or directory");
  // A failed load leaves nothing behind in either map.
  EXPECT_TRUE(cache_.prepared.empty());
  EXPECT_TRUE(cache_.decoded.empty());
}

TEST_F(SampleCacheTest, AFileThatIsNoAudioCannotBeDecoded) {
  folder_.write("words.wav", "these are not samples");
  const std::string error = error_of({SampleSource::file("words.wav")});
  const std::string start = "could not decode audio file '" + (folder_.path() / "words.wav").string() + "': ";
  // Only the fixed start of the message is compared, since the rest is the decoder's own reason;
  // the next check just requires that there is one.
  EXPECT_EQ(error.substr(0, start.size()), start);
  EXPECT_GT(error.size(), start.size());
  EXPECT_TRUE(cache_.decoded.empty());
}

TEST_F(SampleCacheTest, AnUnknownSampleNameFails) {
  EXPECT_EQ(error_of({SampleSource::named("nope")}), "unknown sample 'nope'");
}

TEST_F(SampleCacheTest, DecodesEachPathOnce) {
  const auto path = folder_.path() / "ramp.wav";
  const auto first = cache_.decode(path);
  // With the file gone, the second decode can only succeed from what the cache kept.
  std::filesystem::remove(path);
  const auto again = cache_.decode(path);
  ASSERT_TRUE(first && again);
  EXPECT_EQ(*first, *again);
}

TEST(Prepare, ReadsBackwardWithGainAndFades) {
  Sample settings;
  settings.reverse = true;
  settings.gain = 2.0f;
  const std::vector<float> range{0.1f, 0.2f, 0.3f};
  EXPECT_EQ(prepare(range, settings), (std::vector<float>{0.3f * 2.0f, 0.2f * 2.0f, 0.1f * 2.0f}));
  // A fade of two frames, with levels 0, 0.5 and then 1. It follows the played order, after the
  // reversal: the silent frame is the one read from 0.3, and the middle one is 0.2 * 2 * 0.5 =
  // 0.2.
  settings.fade_in = 2.0f / 44100.0f;
  const auto faded = prepare(range, settings);
  EXPECT_EQ(faded[0], 0.0f);
  EXPECT_NEAR(faded[1], 0.4f * 0.5f, 1e-6f);
}

// An absolute path ignores the origin, and without an origin a relative path stays as it is.
TEST(ResolvePath, JoinsRelativePathsToTheOrigin) {
  EXPECT_EQ(mixer_build::resolve_path(std::filesystem::path("/songs"), "drums/kick.wav"), "/songs/drums/kick.wav");
  EXPECT_EQ(mixer_build::resolve_path(std::filesystem::path("/songs"), "/abs/kick.wav"), "/abs/kick.wav");
  EXPECT_EQ(mixer_build::resolve_path(std::nullopt, "drums/kick.wav"), "drums/kick.wav");
}

}  // namespace
}  // namespace ostrel::track::player::samples
