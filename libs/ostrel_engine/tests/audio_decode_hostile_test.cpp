// Files that try to make the decoder read something else, wait for ever or
// take all the memory.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "ostrel/audio_decode.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "wav_writer.hpp"

namespace {

using ostrel::audio_decode::AudioFormat;
using ostrel::audio_decode::decode_file;
using ostrel::audio_decode::DecodeError;
using tavrin::test::ScratchFolder;

const AudioFormat target_mono_44100{1, 44100};

// A file whose decoding must fail with a message holding `words`.
void expect_refused(const std::filesystem::path& path, const std::string& words,
                    std::optional<AudioFormat> target = target_mono_44100) {
  const auto decoded = decode_file(path, target);
  ASSERT_FALSE(decoded) << path << " decoded to " << decoded->samples.size() << " samples";
  EXPECT_NE(decoded.error().message().find(words), std::string::npos) << decoded.error().message();
}

// A WAV header of 8-bit samples claiming `data_bytes` of data, followed by `real_bytes` of silence.
std::string pcm8_wav(std::uint16_t channels, std::uint32_t rate, std::uint32_t data_bytes, std::size_t real_bytes) {
  return ostrel::testing::wav_detail::header(1, channels, rate, 8, data_bytes) + std::string(real_bytes, '\x80');
}

struct ListCase {
  std::string name;
  std::string text;  // "{}" stands for the folder
};

class AudioDecodeLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(AudioDecodeLists, PlaylistsAndFileListsAreRefusedNotFollowed) {
  const ScratchFolder folder("decode-lists");
  folder.write("other.wav", ostrel::testing::float_wav(std::vector<float>(4410, 0.5f)));
  std::string text = GetParam().text;
  for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}")) {
    text.replace(at, 2, folder.path().string());
  }
  const auto path = folder.write(std::filesystem::path("sub") / "take.wav", text);
  expect_refused(path, "not an audio file that can be read");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AudioDecodeLists,
    ::testing::Values(ListCase{"hls_file_url", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://{}/other.wav\n"
                                               "#EXT-X-ENDLIST\n"},
                      ListCase{"hls_relative", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n../other.wav\n"
                                               "#EXT-X-ENDLIST\n"},
                      ListCase{"hls_network", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.wav\n"
                                              "#EXT-X-ENDLIST\n"},
                      ListCase{"concat", "ffconcat version 1.0\nfile '{}/other.wav'\n"}),
    [](const auto& info) { return info.param.name; });

TEST(AudioDecodeFiles, AFifoIsRefusedWithoutWaitingForAWriter) {
  const ScratchFolder folder("decode-fifo");
  const auto path = folder.path() / "take.wav";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  expect_refused(path, "not a regular file");
}

TEST(AudioDecodeFiles, ALinkToADeviceIsRefused) {
  const ScratchFolder folder("decode-device");
  for (const char* name : {"zero.wav", "zero.sw", "zero.pcm"}) {
    const auto link = folder.path() / name;
    std::filesystem::create_symlink("/dev/zero", link);
    expect_refused(link, "not a regular file");
  }
}

TEST(AudioDecodeFiles, ARawAudioFileIsNotGuessedFromItsName) {
  const ScratchFolder folder("decode-raw");
  expect_refused(folder.write("noise.sw", std::string(8192, '\x11')), "not an audio file that can be read");
}

struct RateCase {
  std::uint32_t rate;
  bool accepted;
};

class AudioDecodeRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(AudioDecodeRates, FileRatesOutsideTheBoundsAreRefused) {
  const ScratchFolder folder("decode-rates");
  // 176 KB of samples: at 1 Hz, converted to 44100 Hz, this would be 7.8 GB.
  const auto path = folder.write("rate.wav", pcm8_wav(1, GetParam().rate, 176400, 176400));
  const auto decoded = decode_file(path, target_mono_44100);
  if (GetParam().accepted) {
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_NEAR(static_cast<double>(decoded->samples.size()), 176400.0 * 44100.0 / GetParam().rate, 64.0);
  } else {
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().message().find("Hz is outside 1000 to 384000 Hz"), std::string::npos)
        << decoded.error().message();
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioDecodeRates,
                         ::testing::Values(RateCase{1, false}, RateCase{999, false}, RateCase{1000, true},
                                           RateCase{384000, true}, RateCase{384001, false}));

TEST(AudioDecodeTargets, TargetsOutsideTheBoundsAreRefused) {
  const ScratchFolder folder("decode-targets");
  const auto path = folder.write("a.wav", ostrel::testing::float_wav(std::vector<float>(100, 0.1f)));
  expect_refused(path, "Hz is outside", AudioFormat{1, 1'000'000'000});
  expect_refused(path, "Hz is outside", AudioFormat{1, 1});
  expect_refused(path, "cannot convert to 0 channels", AudioFormat{0, 44100});
}

// A FLAC stream header that announces `frames` samples at 44100 Hz, mono,
// 16 bits, with no audio frames after it.
std::string flac_announcing(std::uint64_t frames) {
  std::string out = "fLaC";
  out += std::string("\x80\x00\x00\x22", 4);  // the last metadata block: stream info, 34 bytes
  out += std::string("\x10\x00\x10\x00", 4);  // block sizes 4096
  out += std::string(6, '\0');                   // frame sizes unknown
  // 20 bits of rate, 3 of channels - 1, 5 of bits - 1, 36 of frames.
  const std::uint64_t packed = (std::uint64_t{44100} << 44) | (std::uint64_t{0} << 41) | (std::uint64_t{15} << 36) |
                               (frames & 0xFFFFFFFFFull);
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((packed >> shift) & 0xFF);
  out += std::string(16, '\0');  // no checksum
  return out;
}

TEST(AudioDecodeLength, AFileThatSaysItIsLongerThanAnHourIsRefusedBeforeDecoding) {
  const ScratchFolder folder("decode-declared-length");
  // Two hours announced; decoding would grow the sample list to gigabytes.
  expect_refused(folder.write("long.flac", flac_announcing(2ull * 3600 * 44100)), "longer than 60 minutes");
  // An announced hour is still read (here: to nothing, as no frame follows).
  const auto decoded = decode_file(folder.write("hour.flac", flac_announcing(3600ull * 44100)), target_mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_TRUE(decoded->samples.empty());
}

TEST(AudioDecodeLength, AFileLongerThanAnHourAtTheOutputRateIsRefused) {
  const ScratchFolder folder("decode-real-length");
  // Slightly over an hour at 1000 Hz, decoded at that rate: 3.6 MB of input.
  const std::size_t frames = 3600 * 1000 + 5000;
  const auto path = folder.write("long.wav", pcm8_wav(1, 1000, static_cast<std::uint32_t>(frames), frames));
  expect_refused(path, "longer than 60 minutes", AudioFormat{1, 1000});
  // An hour exactly is still read.
  const std::size_t hour = 3600 * 1000;
  const auto decoded =
      decode_file(folder.write("hour.wav", pcm8_wav(1, 1000, static_cast<std::uint32_t>(hour), hour)), AudioFormat{1, 1000});
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->samples.size(), hour);
}

std::string chunk(std::string_view id, std::uint32_t claimed, std::string_view body) {
  std::string out(id);
  ostrel::testing::wav_detail::put_u32(out, claimed);
  return out.append(body);
}

// An 8-bit mono WAV file with the chunks given between its format and its sound
// data, which claims `data_bytes` and holds `real_bytes`.
std::string wav_with_chunks(const std::string& chunks, std::uint32_t data_bytes, std::size_t real_bytes) {
  const std::string plain = pcm8_wav(1, 8000, data_bytes, real_bytes);
  constexpr std::size_t format_end = 36;
  return plain.substr(0, format_end) + chunks + plain.substr(format_end);
}

// The chunk sizes are checked against the file before the demuxer is given it, so a
// tag of gigabytes in a file of a few bytes is neither allocated nor read.
TEST(AudioDecodeChunks, AChunkClaimingMoreThanTheFileHoldsIsRefused) {
  const ScratchFolder folder("decode-chunks");
  const std::string list = wav_with_chunks(chunk("LIST", 3'900'000'000u, "INFO" + chunk("INAM", 1'900'000'000u, "")), 112, 112);
  ASSERT_EQ(list.size(), 176u);
  expect_refused(folder.write("list.wav", list),
                 "the WAV file is damaged: its 'LIST' chunk claims 3900000000 bytes, more than the 176 bytes of the "
                 "whole file");
  expect_refused(folder.write("junk.wav", wav_with_chunks(chunk("ju\x01k", 4000, "ab"), 0, 0)),
                 "its 'ju?k' chunk claims 4000 bytes");
  // A chunk that fits, and sound data cut short as a stopped recording's is, still read.
  const std::string cut = wav_with_chunks(chunk("LIST", 13, "INFO" + chunk("INAM", 1, "x") + std::string(1, '\0')), 8000, 100);
  const auto decoded = decode_file(folder.write("cut.wav", cut), AudioFormat{1, 8000});
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->samples.size(), 100u);
}

class AudioDecodeChannels : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(AudioDecodeChannels, ManyChannelsMixDownToTheirMean) {
  const ScratchFolder folder("decode-channels");
  const std::uint16_t channels = GetParam();
  std::vector<float> frames;
  for (int frame = 0; frame < 441; ++frame) {
    for (std::uint16_t c = 0; c < channels; ++c) frames.push_back(c % 2 == 0 ? 0.4f : 0.2f);
  }
  const auto decoded = decode_file(folder.write("many.wav", ostrel::testing::float_wav(frames, channels)), target_mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  ASSERT_EQ(decoded->samples.size(), 441u);
  const float mean = channels % 2 == 0 ? 0.3f : (0.4f * (channels / 2 + 1) + 0.2f * (channels / 2)) / channels;
  for (const float x : decoded->samples) ASSERT_NEAR(x, mean, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Counts, AudioDecodeChannels, ::testing::Values(2, 17, 33, 64));

// A WAV file of the extensible kind with no channel names, as multichannel
// recorders write it.
std::string unnamed_channels_wav(std::uint16_t channels, std::size_t frames, float value) {
  using ostrel::testing::wav_detail::put_u16;
  using ostrel::testing::wav_detail::put_u32;
  const auto data_bytes = static_cast<std::uint32_t>(frames * channels * 4);
  std::string out = "RIFF";
  put_u32(out, 4 + 8 + 40 + 8 + data_bytes);
  out += "WAVEfmt ";
  put_u32(out, 40);
  put_u16(out, 0xFFFE);
  put_u16(out, channels);
  put_u32(out, 44100);
  put_u32(out, 44100u * channels * 4);
  put_u16(out, static_cast<std::uint16_t>(channels * 4));
  put_u16(out, 32);
  put_u16(out, 22);
  put_u16(out, 32);
  put_u32(out, 0);  // no channel mask
  out += std::string("\x03\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);  // float
  out += "data";
  put_u32(out, data_bytes);
  for (std::size_t i = 0; i < frames * channels; ++i) put_u32(out, std::bit_cast<std::uint32_t>(value));
  return out;
}

TEST_P(AudioDecodeChannels, UnnamedChannelsMixDownToTheirMean) {
  const ScratchFolder folder("decode-unnamed-channels");
  const auto path = folder.write("many.wav", unnamed_channels_wav(GetParam(), 300, 0.25f));
  for (const AudioFormat target : {target_mono_44100, AudioFormat{2, 44100}}) {
    const auto decoded = decode_file(path, target);
    ASSERT_TRUE(decoded) << decoded.error().message();
    ASSERT_EQ(decoded->samples.size(), 300u * target.channels);
    for (const float x : decoded->samples) ASSERT_NEAR(x, 0.25f, 1e-5f);
  }
}

TEST(AudioDecodeChannelLimit, MoreChannelsThanTheMixerTakesAreRefusedSayingWhy) {
  const ScratchFolder folder("decode-channel-limit");
  const auto path = folder.write("wide.wav", ostrel::testing::float_wav(std::vector<float>(65 * 10, 0.1f), 65));
  expect_refused(path, "65 channels");
}

// A WAV file of 64-bit float samples.
std::string double_wav(const std::vector<double>& samples, std::uint16_t channels) {
  std::string out = ostrel::testing::wav_detail::header(3, channels, 44100, 64,
                                                        static_cast<std::uint32_t>(samples.size() * 8));
  for (const double sample : samples) {
    const auto bits = std::bit_cast<std::uint64_t>(sample);
    ostrel::testing::wav_detail::put_u32(out, static_cast<std::uint32_t>(bits));
    ostrel::testing::wav_detail::put_u32(out, static_cast<std::uint32_t>(bits >> 32));
  }
  return out;
}

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(AudioDecodeSamples, NotANumberBecomesSilenceAndInfinityFullScale) {
  const ScratchFolder folder("decode-non-finite");
  const std::vector<float> written = {0.5f, std::nanf(""), inf, -inf, -0.25f, 0.125f};
  const std::vector<float> expected = {0.5f, 0.0f, 1.0f, -1.0f, -0.25f, 0.125f};
  const auto floats = decode_file(folder.write("float.wav", ostrel::testing::float_wav(written, 2)), std::nullopt);
  ASSERT_TRUE(floats) << floats.error().message();
  EXPECT_EQ(floats->samples, expected);
  const std::vector<double> doubles_written(written.begin(), written.end());
  const auto doubles = decode_file(folder.write("double.wav", double_wav(doubles_written, 2)), std::nullopt);
  ASSERT_TRUE(doubles) << doubles.error().message();
  EXPECT_EQ(doubles->samples, expected);
}

TEST(AudioDecodeSamples, ANotANumberDoesNotSpreadThroughTheRateConversion) {
  const ScratchFolder folder("decode-non-finite-rate");
  std::vector<float> written = ostrel::testing::sine(22050, 50.0, 0.5);
  written[100] = std::nanf("");
  written[200] = inf;
  const auto decoded = decode_file(folder.write("low.wav", ostrel::testing::float_wav(written, 1, 22050)), target_mono_44100);
  ASSERT_TRUE(decoded) << decoded.error().message();
  ASSERT_GT(decoded->samples.size(), 40000u);
  EXPECT_TRUE(std::ranges::all_of(decoded->samples, [](float sample) { return std::isfinite(sample); }));
  // Far from the two damaged samples the sine comes through at its level.
  const auto peak = std::ranges::max(std::span(decoded->samples).subspan(2000, 2000), {},
                                     [](float sample) { return std::fabs(sample); });
  EXPECT_NEAR(std::fabs(peak), 0.5f, 0.02f);
}

}  // namespace
