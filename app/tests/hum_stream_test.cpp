// Humming capture: pitches of generated and sung signals, the silence gate and the
// median of the last answers, windows of the preloaded mode, and the microphone's
// blocks fed straight into the ring or through SDL's disk capture driver.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <random>

#include "hum_signals.hpp"
#include "tavrin/hum/hum_stream.hpp"
#include "tavrin_test/scoped_environment.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;
using Instant = HumStream::Instant;

constexpr std::uint32_t cd_rate = 44100;
// The width allowed around an expected pitch, in the units of semitone_of.
constexpr double tolerance = 0.1;  // semitone

// Semitones counted from 440 Hz, so 220 Hz is -12, 880 Hz is 12 and 466.16 Hz is about 1.
double semitone_of(double frequency) { return 12.0 * std::log2(frequency / 440.0); }

// The instant so many seconds after Instant{}, which most preloaded streams here use as their
// start, so the argument is also the position in the signal.
Instant at(double seconds) { return Instant{} + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(seconds)); }

std::vector<float> concatenated(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Default settings except for the number of answers the median is taken over.
settings::Settings smoothing(std::uint64_t count) {
  settings::Settings settings;
  settings.hum_smoothing = count;
  return settings;
}

TEST(HumPitch, GeneratedAndSungSignalsAt110_220And440HzWithinATenthOfASemitone) {
  for (const auto& signal : pitched_signals()) {
    for (const double frequency : {110.0, 220.0, 440.0, 466.16}) {
      // Each frequency gets a new stream, so no answers from the previous one can enter the
      // median.
      HumStream stream = HumStream::from_samples(signal.make(frequency, 1.0, cd_rate), cd_rate, Instant{});
      for (const double when : {0.3, 0.5, 0.8}) {
        const auto pitch = stream.detect(settings::Settings{}, at(when));
        ASSERT_TRUE(pitch) << signal.name << " at " << frequency << " Hz, " << when << " s";
        EXPECT_NEAR(*pitch, semitone_of(frequency), tolerance) << signal.name << " at " << frequency << " Hz";
      }
    }
  }
}

TEST(HumPitch, SilenceAHissUnderTheGateAndSamplesThatAreNotNumbersHaveNoPitch) {
  std::vector<float> hiss(cd_rate);
  // A fixed seed gives the same hiss on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> level(-0.005f, 0.005f);
  for (float& sample : hiss) sample = level(random);
  std::vector<float> broken = sine_wave(440, 1.0, cd_rate);
  // Sample 21950 lies in the window that ends at 0.5 s, samples 19845 to 22049, so one bad value
  // is enough to leave that window without a pitch.
  broken[cd_rate / 2 - 100] = std::numeric_limits<float>::quiet_NaN();
  for (auto& samples : {std::vector<float>(cd_rate, 0.0f), hiss, broken}) {
    HumStream stream = HumStream::from_samples(samples, cd_rate, Instant{});
    EXPECT_FALSE(stream.detect(settings::Settings{}, at(0.5)));
  }
}

TEST(HumPitch, AnswersAreTheUpperMedianOfTheLastSmoothingCount) {
  const double half_up = 440.0 * std::exp2(0.5 / 12.0);
  HumStream stream = HumStream::from_samples(
      concatenated({sine_wave(440, 0.3, cd_rate), sine_wave(880, 0.3, cd_rate), sine_wave(half_up, 0.3, cd_rate)}),
      cd_rate, Instant{});
  // Histories [0], [0, 12] and [0, 12, 0.5].
  const double expected[] = {0.0, 12.0, 0.5};
  // Each instant is 0.25 s into its own 0.3 s tone, so the 0.05 s window before it holds a single
  // pitch.
  const double instants[] = {0.25, 0.55, 0.85};
  for (int i = 0; i < 3; ++i) {
    // Sorted, the second history is [0, 12], whose upper middle is 12, and the third is [0, 0.5,
    // 12], whose middle is 0.5. A mean would give 6 and about 4.2.
    const auto pitch = stream.detect(smoothing(3), at(instants[i]));
    ASSERT_TRUE(pitch);
    EXPECT_NEAR(*pitch, expected[i], tolerance) << "answer " << i;
  }
}

TEST(HumPitch, AFrameUnderTheGateForgetsTheEarlierAnswers) {
  // The tone at 880 Hz lasts to 0.3 s, the silence to 0.5 s and the tone at 440 Hz to 0.8 s.
  HumStream stream = HumStream::from_samples(
      concatenated({sine_wave(880, 0.3, cd_rate), std::vector<float>(cd_rate / 5, 0.0f), sine_wave(440, 0.3, cd_rate)}),
      cd_rate, Instant{});
  // The fallback of 99 is far from any expected pitch, so a missing answer fails the comparison
  // instead of dereferencing an empty optional.
  EXPECT_NEAR(stream.detect(smoothing(3), at(0.1)).value_or(99), 12.0, tolerance);
  EXPECT_NEAR(stream.detect(smoothing(3), at(0.2)).value_or(99), 12.0, tolerance);
  EXPECT_FALSE(stream.detect(smoothing(3), at(0.45)));
  // With [12, 12] kept the median would stay at 12.
  EXPECT_NEAR(stream.detect(smoothing(3), at(0.7)).value_or(99), 0.0, tolerance);
}

TEST(HumPitch, UnclearFramesAboveTheGateLeaveTheHistory) {
  std::vector<float> noise(cd_rate / 5);
  std::mt19937 random(3);
  // A hundred times the level of the hiss that the gate stops, so these frames pass the gate and
  // are refused only for having no clear pitch.
  std::uniform_real_distribution<float> level(-0.5f, 0.5f);
  for (float& sample : noise) sample = level(random);
  HumStream stream = HumStream::from_samples(
      concatenated({sine_wave(880, 0.3, cd_rate), noise, sine_wave(440, 0.3, cd_rate)}), cd_rate, Instant{});
  EXPECT_NEAR(stream.detect(smoothing(2), at(0.2)).value_or(99), 12.0, tolerance);
  // The window from 0.35 s to 0.4 s lies wholly in the noise. Had this frame cleared the history,
  // the next answer would be 0 and not 12.
  EXPECT_FALSE(stream.detect(smoothing(2), at(0.4)));
  // History [12, 0]: the upper middle.
  EXPECT_NEAR(stream.detect(smoothing(2), at(0.7)).value_or(99), 12.0, tolerance);
}

TEST(HumPitch, APreloadedStreamAnswersOnlyWhileAWholeWindowHasPlayed) {
  const Instant started = at(10.0);
  // Half a second of sound starting at 10 s has windows of 50 ms, so the first can be complete at
  // 10.05 s. The last ends exactly at 10.5 s, and an instant beyond that would need samples that
  // do not exist.
  HumStream stream = HumStream::from_samples(sine_wave(440, 0.5, cd_rate), cd_rate, started);
  EXPECT_FALSE(stream.detect(settings::Settings{}, at(9.0)));      // before the start
  EXPECT_FALSE(stream.detect(settings::Settings{}, at(10.04)));    // under one window
  EXPECT_TRUE(stream.detect(settings::Settings{}, at(10.06)));
  EXPECT_TRUE(stream.detect(settings::Settings{}, at(10.5)));      // the last window
  EXPECT_FALSE(stream.detect(settings::Settings{}, at(10.51)));    // past the end
}

TEST(HumPitch, WindowsAreAtLeast256SamplesAndATwentiethOfASecond) {
  // The twentieth is rounded down: 5139 / 20 is 256.95 and gives 256. At 4000 Hz it would be 200,
  // so the minimum of 256 applies.
  const std::pair<std::uint32_t, std::size_t> cases[] = {{44100, 2205}, {48000, 2400}, {8000, 400}, {5139, 256}, {4000, 256}, {0, 256}};
  for (const auto& [rate, window] : cases) {
    EXPECT_EQ(hum::window_length(rate), window) << rate;
    EXPECT_EQ(HumStream::from_samples({}, rate, Instant{}).window_length(), window) << rate;
  }
}

TEST(HumPitch, ALowRateDeviceStillFindsItsPitch) {
  // At 4000 Hz the window is the 256-sample minimum, 64 ms or about 14 periods of 220 Hz.
  for (const std::uint32_t rate : {8000u, 4000u}) {
    HumStream stream = HumStream::from_samples(sine_wave(220, 1.0, rate), rate, Instant{});
    EXPECT_NEAR(stream.detect(settings::Settings{}, at(0.5)).value_or(99), -12.0, tolerance) << rate;
  }
}

TEST(HumPitch, ARateOfZeroNeverAnswers) {
  // At zero samples per second even 100 seconds amount to no samples, fewer than the minimum
  // window of 256.
  HumStream stream = HumStream::from_samples(sine_wave(440, 1.0, cd_rate), 0, Instant{});
  for (const double when : {0.0, 0.5, 100.0}) EXPECT_FALSE(stream.detect(settings::Settings{}, at(when)));
}

TEST(HumFeed, FramesBecomeTheMeanOfTheirChannelsInFloat) {
  using Block = ostrel::record::InputBlock;
  // As stereo the first frame is (0.5 - 0.1) / 2 = 0.2. The lone 0.25 is still divided by two and
  // gives 0.125.
  const std::vector<float> floats{0.5f, -0.1f, 0.25f};
  // The scale is 32767, so both of these reach full level exactly.
  const std::vector<std::int16_t> signed16{32767, -32767};
  // The middle of the unsigned range is 32767.5, so 32767 comes out half a step below zero and no
  // integer maps to exactly zero.
  const std::vector<std::uint16_t> unsigned16{65535, 0, 32767};
  struct Case {
    Block block;
    std::size_t channels;
    std::vector<double> mono;
  };
  const Case cases[] = {
      {std::span<const float>(floats), 2, {0.2, 0.125}},  // the incomplete last frame is halved too
      {std::span<const float>(floats), 1, {0.5, -0.1, 0.25}},
      {std::span<const float>(floats), 0, {0.5, -0.1, 0.25}},  // no channels counts as mono
      {std::span<const std::int16_t>(signed16), 1, {1.0, -1.0}},
      {std::span<const std::uint16_t>(unsigned16), 1, {1.0, -1.0, -0.5 / 32767.5}},
  };
  for (const auto& [block, channels, mono] : cases) {
    hum::MonoRing ring(8);
    hum::push_frames(ring, block, channels);
    std::vector<double> newest(mono.size());
    // This also checks that enough frames were pushed, because a ring holding fewer samples than
    // asked for refuses the copy.
    ASSERT_TRUE(ring.copy_newest(newest));
    for (std::size_t i = 0; i < mono.size(); ++i) EXPECT_NEAR(newest[i], mono[i], 1e-6) << i;
  }
}

TEST(HumFeed, TheRingGivesTheNewestSamplesInOrderOnceEnoughHaveArrived) {
  hum::MonoRing ring(4);
  std::vector<double> window(4);
  // Three samples are one short of the window, so the copy below is refused.
  for (int i = 0; i < 3; ++i) ring.push(static_cast<float>(i));
  EXPECT_FALSE(ring.copy_newest(window));
  // Forty more samples go round the four slots ten times, and only 39 to 42 remain.
  for (int i = 3; i < 43; ++i) ring.push(static_cast<float>(i));
  ASSERT_TRUE(ring.copy_newest(window));
  EXPECT_EQ(window, (std::vector<double>{39, 40, 41, 42}));
  // A window longer than the ring can never be filled, however many samples have arrived.
  std::vector<double> too_long(5);
  EXPECT_FALSE(ring.copy_newest(too_long));
}

TEST(HumFeed, ACopyRacingTheInputThreadIsWholeOrRefusedNeverTorn) {
  hum::MonoRing ring(256);
  std::atomic<bool> done = false;
  // Declared after the ring and the flag, so the thread is joined before either is destroyed, also
  // when a failed assertion returns early.
  std::jthread input([&] {
    // The samples count upwards, so in a whole copy each is one more than the last. A float holds
    // every integer in this range exactly, so the comparison can be exact.
    for (int i = 0; i < 500000; ++i) ring.push(static_cast<float>(i));
    done = true;
  });
  std::vector<double> window(256);
  std::size_t copies = 0;
  // The second condition allows for an input thread that finishes before the first copy succeeds.
  // The ring is then at rest and full, so a copy can still be made.
  while (!done || copies == 0) {
    if (!ring.copy_newest(window)) continue;
    ++copies;
    for (std::size_t i = 1; i < window.size(); ++i) ASSERT_EQ(window[i], window[i - 1] + 1) << "torn at " << i;
  }
  EXPECT_GT(copies, 0u);
}

// Stereo signed 16-bit blocks of a 220 Hz hum, as a device would deliver them.
std::vector<std::int16_t> stereo_block(const std::vector<float>& mono, std::size_t first, std::size_t frames) {
  std::vector<std::int16_t> block;
  for (std::size_t i = first; i < first + frames; ++i) {
    // The samples must stay within -1 and 1 to fit 16 bits. The hum used below peaks at 0.3, about
    // 9830.
    const auto sample = static_cast<std::int16_t>(std::lround(mono[i] * 32767.0f));
    block.insert(block.end(), {sample, sample});
  }
  return block;
}

TEST(HumLive, BlocksFedToTheCaptureGiveAPitchEveryFrame) {
  constexpr std::uint32_t rate = 48000;
  constexpr std::size_t block_frames = 800;  // one frame of the editor at 60 Hz
  // The ring holds exactly one window, 2400 samples at this rate.
  auto ring = std::make_shared<hum::MonoRing>(hum::window_length(rate));
  // The capture stream is empty, with no device behind it. The test keeps its own pointer to the
  // ring and fills it in place of the input callback.
  HumStream stream(ostrel::record::CaptureStream{}, ring, rate);
  const std::vector<float> hum = sine_wave(220, 1.0, rate, 0.3f);
  std::size_t answered = 0;
  for (std::size_t first = 0; first + block_frames <= hum.size(); first += block_frames) {
    const auto block = stereo_block(hum, first, block_frames);
    hum::push_frames(*ring, std::span<const std::int16_t>(block), 2);
    // The instant stays the same on every call: a live stream answers from the newest samples in
    // the ring, not from a position in time.
    const auto pitch = stream.detect(settings::Settings{}, Instant{});
    // A window is three blocks of 800, so the first two blocks give no answer and the third
    // completes it.
    if (first + block_frames < stream.window_length()) {
      EXPECT_FALSE(pitch) << "before a whole window, at " << first;
      continue;
    }
    ASSERT_TRUE(pitch) << first;
    EXPECT_NEAR(*pitch, -12.0, tolerance);
    ++answered;
  }
  // One second is 60 blocks, and all but the first two are answered: 58.
  EXPECT_EQ(answered, hum.size() / block_frames - 2);
  // A stream that stops delivering keeps its last window.
  EXPECT_NEAR(stream.detect(settings::Settings{}, Instant{}).value_or(99), -12.0, tolerance);
}

TEST(HumLive, TheDiskCaptureDriverIsHummedAt220And440Hz) {
  const ScratchFolder scratch("hum-disk");
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  // The driver also writes what is played to a file, which is kept in the scratch folder.
  const ScopedEnvironment out("SDL_DISKAUDIOFILE", (scratch / "output.raw").string());
  for (const auto& [frequency, semitone] : {std::pair{220.0, -12.0}, std::pair{440.0, 0.0}}) {
    // Set before the stream starts, so that the driver opens this round's signal.
    const ScopedEnvironment in("SDL_DISKAUDIOFILEIN",
                               scratch.write("in.raw", raw_stereo_floats(sine_wave(frequency, 4.0, 48000, 0.3f))).string());
    auto stream = HumStream::start();
    ASSERT_TRUE(stream) << stream.error().message();
    // The raw file carries no rate of its own. Read at a rate other than the 48000 it was
    // generated for, its pitch would be shifted.
    ASSERT_EQ(stream->sample_rate(), 48000u);
    std::vector<double> answers;
    // The wait is bounded, so a driver that delivers nothing ends in the size check below and not
    // in a hang.
    eventually([&] {
      if (const auto pitch = stream->detect(settings::Settings{}, Instant{})) answers.push_back(*pitch);
      return answers.size() >= 5;
    }, 10s);
    ASSERT_GE(answers.size(), 5u) << frequency;
    for (const double answer : answers) EXPECT_NEAR(answer, semitone, tolerance) << frequency;
  }
}

TEST(HumStart, WithoutAnInputDeviceHummingFailsWithItsText) {
  // A driver name SDL does not know makes the start fail in the same way on machines that do have
  // a microphone.
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  const auto stream = HumStream::start();
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error().message(), "no input device available");
}

TEST(HumStart, ErrorsReadAsTheUserSeesThem) {
  // The second field holds the detail that the message quotes. The missing device has none.
  const std::pair<HumError, std::string> cases[] = {
      {{HumError::Kind::NoInputDevice, {}}, "no input device available"},
      {{HumError::Kind::UnsupportedSampleFormat, "i32"}, "unsupported input sample format 'i32'"},
      {{HumError::Kind::StreamError, "device busy"}, "input stream error: device busy"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
}

}  // namespace
}  // namespace tavrin::test
