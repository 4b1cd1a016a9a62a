/*
 * Runs Recorder and CaptureDevice against real SDL audio drivers, chosen for each test through an
 * environment variable. The guard that sets the variable has to be created before the recorder or
 * device is opened, and being declared first it is also destroyed last. Tests of failure look at
 * the returned error, while tests of success poll until input arrives, because blocks are
 * delivered by callback some time after the start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "ostrel/record/capture_device.hpp"
#include "ostrel/record/recorder.hpp"

namespace ostrel::record {
namespace {

// Chooses the device library's audio driver for one test; no name means its default.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive setenv.
    if (const char* before = std::getenv(variable)) before_ = before;
    if (name != nullptr) {
      ::setenv(variable, name, 1);
    } else {
      ::unsetenv(variable);
    }
  }
  // A copy would restore the variable a second time, perhaps in the middle of another test.
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;
  ~AudioDriver() {
    if (before_) {
      ::setenv(variable, before_->c_str(), 1);
    } else {
      ::unsetenv(variable);
    }
  }

 private:
  static constexpr const char* variable = "SDL_AUDIODRIVER";
  // Empty when the variable was not set at all, which the destructor restores by unsetting it
  // rather than by setting an empty value.
  std::optional<std::string> before_;
};

// Waits (without timing anything) until the recorder has captured something.
bool wait_for_input(const Recorder& recorder) {
  // Gives up after 1000 sleeps of 10 ms, roughly ten seconds, so a silent device fails the test
  // instead of hanging it.
  for (int tries = 0; tries < 1000; ++tries) {
    if (recorder.recorded_seconds() > 0.0F) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// These machines have no sound card, so the default driver finds no capture device.
TEST(RecorderDevice, DefaultDriverWithoutSoundCardHasNoInputDevice) {
  const AudioDriver driver(nullptr);
  const auto recorder = Recorder::start();
  // A fatal assertion, because error() may be read only from a result that holds no recorder.
  ASSERT_FALSE(recorder);
  EXPECT_EQ(recorder.error(), RecordError(RecordError::NoInputDevice{}));
  EXPECT_EQ(recorder.error().message(), "no input device available");
}

TEST(RecorderDevice, UnknownDriverHasNoInputDevice) {
  const AudioDriver driver("no-such-driver");
  const auto recorder = Recorder::start();
  ASSERT_FALSE(recorder);
  EXPECT_EQ(recorder.error(), RecordError(RecordError::NoInputDevice{}));
}

TEST(RecorderDevice, PacedDeviceRecordsSilenceInItsConfiguration) {
  const AudioDriver driver("dummy");
  auto recorder = Recorder::start();
  ASSERT_TRUE(recorder) << recorder.error().message();
  EXPECT_EQ(recorder->sample_rate(), 48000U);
  EXPECT_EQ(recorder->channels(), 2U);
  // A successful start does not mean that samples have arrived; stopping at once could give an
  // empty recording.
  ASSERT_TRUE(wait_for_input(*recorder));

  const Recording recording = std::move(*recorder).stop();
  EXPECT_EQ(recording.sample_rate, 48000U);
  EXPECT_EQ(recording.channels, 2U);
  ASSERT_FALSE(recording.samples.empty());
  // Two channels are interleaved, so an even count means that no frame was cut in half.
  EXPECT_EQ(recording.samples.size() % 2, 0U);
  for (const float sample : recording.samples) ASSERT_EQ(sample, 0.0F);
  EXPECT_GT(recording.seconds(), 0.0F);
}

TEST(RecorderDevice, StreamsDeliverBlocksInTheAskedEncoding) {
  const AudioDriver driver("dummy");
  const auto device = CaptureDevice::open_default();
  ASSERT_TRUE(device) << device.error().message();
  const auto config = device->default_config();
  ASSERT_TRUE(config) << config.error().message();
  EXPECT_EQ(*config, (InputConfig{2, 48000, float_32}));

  struct Case {
    SampleFormat format;
    std::size_t variant;
  };
  for (const Case c : {Case{float_32, 0}, Case{signed_16, 1}, Case{unsigned_16, 2}}) {
    // 99 matches none of the expected indices, so a callback that never ran fails the comparison
    // below.
    std::atomic<std::size_t> seen_variant = 99;
    std::atomic<std::size_t> seen_size = 0;
    // One channel at 8000 Hz differs from the default configuration, so the stream is asked for
    // more than a change of encoding. The callback refers to the two atomics above, which must
    // outlive the stream.
    auto stream = device->start_stream(
        InputConfig{1, 8000, c.format},
        [&](const InputBlock& block) {
          // Stored before the size, because the polling loop stops on a nonzero size and the index
          // must be in place by then.
          seen_variant = block.index();
          seen_size = std::visit([](auto samples) { return samples.size(); }, block);
        },
        [](const CaptureDeviceError&) {});
    ASSERT_TRUE(stream) << stream.error().message();
    EXPECT_TRUE(stream->is_running());
    for (int tries = 0; tries < 1000 && seen_size == 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Assigning an empty stream lets go of the running one before the results are compared.
    stream = CaptureStream{};
    EXPECT_EQ(seen_variant, c.variant) << c.format.name();
    EXPECT_GT(seen_size, 0U) << c.format.name();
  }
}

TEST(RecorderDevice, StreamRefusesEncodingsItCannotDeliver) {
  const AudioDriver driver("dummy");
  const auto device = CaptureDevice::open_default();
  ASSERT_TRUE(device) << device.error().message();
  // Channels and rate equal the default configuration, which leaves the 32-bit integer encoding as
  // the reason for the refusal.
  const auto stream = device->start_stream(InputConfig{2, 48000, {SampleFormat::Kind::SignedInteger, 32}},
                                           [](const InputBlock&) {}, [](const CaptureDeviceError&) {});
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error().message(), "cannot deliver blocks of i32");
}

}  // namespace
}  // namespace ostrel::record
