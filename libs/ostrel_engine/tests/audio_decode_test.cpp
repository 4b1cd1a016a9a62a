/*
 * Checks decode_file by writing small files into a scratch folder, decoding them and comparing the
 * interleaved float samples and the format with values worked out by hand. The tests move from
 * plain sample conversion through channel and rate changes to the two kinds of error, and end with
 * files made by the ffmpeg tool, which has to be installed for them to pass. A test asserts that
 * decoding succeeded before it reads the samples, since a failed result holds only an error.
 */
#include "ostrel/audio_decode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tavrin_test/scratch_folder.hpp"
#include "signal_measure.hpp"
#include "wav_writer.hpp"

namespace {

using ostrel::audio_decode::AudioFormat;
using ostrel::audio_decode::decode_file;
using ostrel::audio_decode::DecodeError;
using tavrin::test::ScratchFolder;

// The channel count comes first, then the sample rate. Passed as the second argument of
// decode_file, it is the format the samples are converted to.
const AudioFormat mono_44100{1, 44100};

TEST(AudioDecode, ReadsSixteenBitSamplesAsFloats) {
  const ScratchFolder folder("decode-pcm16");
  const auto path = folder.write("a.wav", ostrel::testing::pcm16_wav({0, 16384, -32768, 32767, -1}));
  const auto decoded = decode_file(path);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->format, mono_44100);
  // Sixteen-bit values are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just
  // below 1. Dividing by a power of two is exact in a float, so the test can ask for equality.
  EXPECT_EQ(decoded->samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f, -1.0f / 32768.0f}));
}

TEST(AudioDecode, KeepsTheFileFormatWithoutATarget) {
  const ScratchFolder folder("decode-native");
  // Three stereo frames, left and right in turn. Without a target neither mixing nor resampling
  // may touch them, so they must come back equal, full-scale values included.
  const std::vector<float> frames{0.25f, -0.5f, 0.125f, 0.75f, -1.0f, 1.0f};
  const auto path = folder.write("stereo.wav", ostrel::testing::float_wav(frames, 2, 22050));
  const auto decoded = decode_file(path);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->format, (AudioFormat{2, 22050}));
  EXPECT_EQ(decoded->samples, frames);
}

TEST(AudioDecode, MixesStereoDownToTheMeanOfItsChannels) {
  const ScratchFolder folder("decode-downmix");
  std::vector<float> frames;
  // Each pass adds one frame, left 0.4 and right 0.2. The 2000 floats are thus 1000 frames, and
  // each mixes down to (0.4 + 0.2) / 2 = 0.3; a plain sum would give 0.6.
  for (int i = 0; i < 1000; ++i) frames.insert(frames.end(), {0.4f, 0.2f});
  const auto decoded = decode_file(folder.write("stereo.wav", ostrel::testing::float_wav(frames, 2)), mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  ASSERT_EQ(decoded->samples.size(), 1000u);
  for (const float x : decoded->samples) ASSERT_NEAR(x, 0.3f, 1e-6f);
}

TEST(AudioDecode, CopiesMonoToEveryChannelAtItsLevel) {
  const ScratchFolder folder("decode-upmix");
  const auto path = folder.write("mono.wav", ostrel::testing::float_wav(std::vector<float>(500, 0.6f)));
  const auto decoded = decode_file(path, AudioFormat{2, 44100});
  ASSERT_TRUE(decoded) << decoded.error().message();
  // 500 mono frames become 500 stereo frames, so 1000 floats. A spread that kept the power instead
  // of the level would give about 0.42 in each channel and fail.
  ASSERT_EQ(decoded->samples.size(), 1000u);
  for (const float x : decoded->samples) ASSERT_NEAR(x, 0.6f, 1e-6f);
}

TEST(AudioDecode, ConvertsTheSampleRateKeepingPitchAndLength) {
  const ScratchFolder folder("decode-rate");
  // A period of 50 samples at 22050 Hz is 441 Hz. At 44100 Hz the same pitch has a period of 100
  // samples, and the one second of sound takes 44100 samples.
  const auto path =
      folder.write("low.wav", ostrel::testing::float_wav(ostrel::testing::sine(22050, 50.0, 0.5), 1, 22050));
  const auto decoded = decode_file(path, mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_NEAR(static_cast<double>(decoded->samples.size()), 44100.0, 2.0);
  EXPECT_NEAR(ostrel::testing::mean_period(decoded->samples), 100.0, 0.1);
  EXPECT_NEAR(ostrel::testing::peak(decoded->samples), 0.5f, 0.02f);
}

TEST(AudioDecode, ReadsAWavFileWithoutSamplesAsEmpty) {
  const ScratchFolder folder("decode-empty-wav");
  // A complete header with no samples is a success with an empty list, unlike the bare RIFF header
  // among the garbage cases, which is an error.
  const auto decoded = decode_file(folder.write("empty.wav", ostrel::testing::pcm16_wav({})), mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_TRUE(decoded->samples.empty());
}

struct OpenFailure {
  std::string name;
  std::string text;
};

class AudioDecodeOpen : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(AudioDecodeOpen, ReportsTheSystemsError) {
  const ScratchFolder folder("decode-open");
  // Made for both parameters so that they can share this body. On Linux a directory can be opened
  // for reading and fails only at the read, so that later failure must count as an open error too.
  std::filesystem::create_directories(folder.path() / "folder.wav");
  const auto decoded = decode_file(folder.path() / GetParam().name, mono_44100);
  ASSERT_FALSE(decoded);
  ASSERT_TRUE(std::holds_alternative<DecodeError::Open>(decoded.error().kind()));
  EXPECT_EQ(decoded.error().message(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, AudioDecodeOpen,
                         ::testing::Values(OpenFailure{"missing.wav", "No such file or directory"},
                                           OpenFailure{"folder.wav", "Is a directory"}));

struct GarbageCase {
  std::string name;
  std::string bytes;
};

class AudioDecodeGarbage : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(AudioDecodeGarbage, SaysTheFileIsNoAudioItCanRead) {
  const ScratchFolder folder("decode-garbage");
  const auto decoded = decode_file(folder.write(GetParam().name, GetParam().bytes), mono_44100);
  ASSERT_FALSE(decoded);
  ASSERT_TRUE(std::holds_alternative<DecodeError::Decode>(decoded.error().kind()));
  EXPECT_EQ(decoded.error().message(), "not an audio file that can be read; use WAV, MP3, FLAC, Ogg, MP4/M4A or AAC");
}

// The seed is fixed, so the noise is the same on every run and a failure can be repeated. The
// state wraps modulo 2^32, as unsigned arithmetic does, and the top byte is taken because the low
// bits of such a generator repeat after short periods.
std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The header case gives its length of 12 because the literal holds zero bytes; without it the
// string would end after the byte 4.
INSTANTIATE_TEST_SUITE_P(
    Bytes, AudioDecodeGarbage,
    ::testing::Values(GarbageCase{"empty.wav", ""}, GarbageCase{"words.wav", "not audio at all, just words"},
                      GarbageCase{"header.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12)},
                      GarbageCase{"noise.wav", random_bytes(65536)}, GarbageCase{"empty.mp3", ""},
                      GarbageCase{"words.mp3", "not audio at all, just words"},
                      GarbageCase{"noise.mp3", random_bytes(65536)}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so empty.wav becomes empty_wav.
      // The extension has to stay, as empty, words and noise occur with both extensions and names
      // must be unique.
      std::string name = info.param.name;
      std::ranges::replace(name, '.', '_');
      return name;
    });

// Encodes one second of a 441 Hz sine with the ffmpeg tool; the format follows
// the file's extension.
std::filesystem::path encoded_sine(const ScratchFolder& folder, const std::string& name) {
  const auto path = folder.path() / name;
  const std::string command =
      "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=441:duration=1:sample_rate=44100 '" + path.string() + "'";
  // ASSERT needs a function that returns void, so a failed encode is only noted here and the path
  // is returned anyway; the caller's own assertion on the decoded result has to stop the test.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

struct EncodedCase {
  std::string name;
  double frames;
  double frame_tolerance;
};

class AudioDecodeFormats : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(AudioDecodeFormats, DecodeToTheSoundThatWasEncoded) {
  const ScratchFolder folder("decode-formats");
  const auto decoded = decode_file(encoded_sine(folder, GetParam().name), mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_NEAR(static_cast<double>(decoded->samples.size()), GetParam().frames, GetParam().frame_tolerance);
  // Lossy codecs overshoot at the onset; the level is measured past it.
  const auto middle = std::span<const float>(decoded->samples).subspan(4410, 35280);
  // The span covers samples 4410 to 39690, so it also leaves out the end, where the decoded length
  // may differ by the case's tolerance. 44100 / 441 gives the period of 100.
  EXPECT_NEAR(ostrel::testing::mean_period(middle), 100.0, 0.2);
  EXPECT_NEAR(ostrel::testing::peak(middle), 0.125f, 0.01f);  // the tool's sine is at 1/8
}

INSTANTIATE_TEST_SUITE_P(Encoders, AudioDecodeFormats,
                         // The tool's Vorbis encoder drops up to one short block at the end.
                         ::testing::Values(EncodedCase{"sine.flac", 44100, 0}, EncodedCase{"sine.ogg", 44100, 128},
                                           EncodedCase{"sine.m4a", 44100, 0}, EncodedCase{"sine.mp3", 44100, 1152}),
                         [](const auto& info) { return info.param.name.substr(5); });

}  // namespace
