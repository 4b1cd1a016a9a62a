/*
 * Saves recordings as float WAV files and reads them back through libsndfile, and through sox and
 * ffprobe as independent readers. Samples must survive exactly, and a last frame that is not
 * complete is padded. Saving goes through a partial file named after the target with ".new" added,
 * so several tests check that this name is gone afterwards, that a failed save leaves an earlier
 * file as it was, and that a link under that name is not written through.
 */
#include "ostrel/record/wav_file.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ostrel/record/recorder.hpp"
#include "tavrin_test/scratch_folder.hpp"

namespace ostrel::record {
namespace {

struct WavContents {
  // Zeroed because sf_open expects a cleared format field when it opens a file for reading.
  SF_INFO info{};
  std::vector<float> samples;
};

WavContents read_wav(const std::filesystem::path& path) {
  WavContents contents;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &contents.info);
  if (file == nullptr) {
    // ADD_FAILURE records the failure and goes on, since the fatal ASSERT macros cannot be used in
    // a function that returns a value. With no file handle to ask, sf_strerror(nullptr) gives the
    // error of the failed open.
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return contents;
  }
  // A frame holds one sample per channel, so 3 stereo frames need room for 6 floats; the read
  // below counts in frames.
  contents.samples.resize(static_cast<std::size_t>(contents.info.frames * contents.info.channels));
  EXPECT_EQ(sf_readf_float(file, contents.samples.data(), contents.info.frames), contents.info.frames);
  sf_close(file);
  return contents;
}

std::string command_output(const std::string& command) {
  // The pipe carries standard output only, so callers that want error text redirect it within the
  // command.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  char chunk[256];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  pclose(pipe);
  return output;
}

// What an independent reader says about the file.
std::string sox_info(const std::filesystem::path& path) { return command_output("sox --i '" + path.string() + "' 2>&1"); }

bool has_sox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecordingWav, MonoRecordingReadsBackSampleForSample) {
  const tavrin::test::ScratchFolder folder("record-wav-mono");
  // 1.25 and -2.0 would be lost to clipping and 1e-7 to rounding in a 16-bit file, so an exact
  // match needs floats stored as they are.
  const Recording recording{{0.0F, 0.5F, -0.75F, 1.25F, -2.0F, 1e-7F}, 44100, 1};
  const auto path = folder.path() / "recording.wav";
  ASSERT_TRUE(recording.save_wav(path));

  const WavContents wav = read_wav(path);
  EXPECT_EQ(wav.info.channels, 1);
  EXPECT_EQ(wav.info.samplerate, 44100);
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(wav.samples, recording.samples);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "recording.wav.new"));
}

TEST(RecordingWav, IndependentReaderSeesFloatStereo) {
  if (!has_sox()) GTEST_SKIP() << "sox is not installed";
  const tavrin::test::ScratchFolder folder("record-wav-sox");
  Recording recording{std::vector<float>(2 * 4800, 0.25F), 48000, 2};
  // The space in the name makes the quoting in the shell command matter.
  const auto path = folder.path() / "take two.wav";
  ASSERT_TRUE(recording.save_wav(path));

  const std::string info = sox_info(path);
  EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
  // sox counts samples per channel here, so the 9600 stored values show as 4800.
  EXPECT_NE(info.find("4800 samples"), std::string::npos) << info;
  EXPECT_NE(info.find("32-bit Floating Point PCM"), std::string::npos) << info;
}

// The float format chunk needs its extension size, which sox and ffprobe
// otherwise warn about; every shape of take is read without a word.
TEST(RecordingWav, SoxAndFfprobeReadItWithoutAWarning) {
  if (!has_sox()) GTEST_SKIP() << "sox is not installed";
  const tavrin::test::ScratchFolder folder("record-wav-quiet");
  const std::vector<Recording> takes = {
      {{0.5F, -0.5F, 0.25F}, 44100, 1}, {std::vector<float>(2 * 480, 0.25F), 48000, 2}, {{0.1F, 0.2F, 0.3F}, 8000, 2}};
  for (const Recording& take : takes) {
    // The second and third take both have 2 channels and so share a name; the third save replaces
    // the second file after it has been checked.
    const auto path = folder.path() / ("take " + std::to_string(take.channels) + ".wav");
    ASSERT_TRUE(take.save_wav(path));
    const std::string quoted = "'" + path.string() + "'";
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output is thrown away, which leaves only the warnings.
    EXPECT_EQ(command_output("sox --i " + quoted + " 2>&1 >/dev/null"), "") << path;
    EXPECT_EQ(command_output("soxi -e " + quoted + " 2>&1"), "Floating Point PCM\n") << path;
    // Frames are rounded up: the last take has 3 samples in 2 channels, (3 + 2 - 1) / 2 = 2.
    EXPECT_EQ(command_output("soxi -s " + quoted + " 2>&1"),
              std::to_string((take.samples.size() + take.channels - 1) / take.channels) + "\n")
        << path;
    EXPECT_EQ(command_output("ffprobe -v warning " + quoted + " 2>&1"), "") << path;
  }
}

TEST(RecordingWav, IncompleteLastFrameIsFilledWithSilence) {
  const tavrin::test::ScratchFolder folder("record-wav-partial");
  // Five samples in 2 channels make two whole frames and one half; the missing right sample is
  // written as 0, giving 3 frames and 6 samples.
  const Recording recording{{0.1F, 0.2F, 0.3F, 0.4F, 0.5F}, 8000, 2};
  const auto path = folder.path() / "odd.wav";
  ASSERT_TRUE(recording.save_wav(path));
  const WavContents wav = read_wav(path);
  EXPECT_EQ(wav.info.frames, 3);
  EXPECT_EQ(wav.samples, (std::vector<float>{0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.0F}));
}

TEST(RecordingWav, EmptyRecordingIsAValidFile) {
  const tavrin::test::ScratchFolder folder("record-wav-empty");
  const auto path = folder.path() / "silence.wav";
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  ASSERT_TRUE((Recording{{}, 44100, 1}.save_wav(path)));
  const WavContents wav = read_wav(path);
  EXPECT_EQ(wav.info.frames, 0);
  EXPECT_EQ(wav.info.samplerate, 44100);
}

TEST(RecordingWav, WriterFailuresCarryItsMessage) {
  const tavrin::test::ScratchFolder folder("record-wav-fail");
  struct Case {
    const char* what;
    std::uint32_t sample_rate;
    std::uint16_t channels;
    const char* file;
  };
  const Case cases[] = {
      {"missing folder", 44100, 1, "no such folder/a.wav"},
      {"no channels", 44100, 0, "b.wav"},
      {"no rate", 0, 1, "c.wav"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = folder.path() / c.file;
    const auto saved = Recording{{0.5F}, c.sample_rate, c.channels}.save_wav(path);
    ASSERT_FALSE(saved) << c.what;
    EXPECT_FALSE(saved.error().text.empty()) << c.what;
    // A failure must leave neither the target nor the partial file, wherever in the save it
    // happens.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".new")) << c.what;
  }
}

TEST(RecordingWav, FailedSaveKeepsTheEarlierFile) {
  const tavrin::test::ScratchFolder folder("record-wav-keep");
  const auto path = folder.write("take.wav", "earlier take");
  // Zero channels make the save fail, and the existing target must not have been truncated or
  // removed by then.
  ASSERT_FALSE((Recording{{0.5F}, 44100, 0}.save_wav(path)));
  EXPECT_EQ(file_text(path), "earlier take");
}

TEST(RecordingWav, ALinkPlantedUnderThePartialNameIsNotFollowed) {
  const tavrin::test::ScratchFolder folder("record-wav-link");
  const auto victim = folder.write("victim.txt", "precious");
  const auto path = folder.path() / "take.wav";
  // The link sits exactly where the partial file goes; opening that name for writing would follow
  // it and overwrite the victim.
  std::filesystem::create_symlink(victim, path.string() + ".new");
  ASSERT_TRUE((Recording{{0.25F, -0.25F}, 44100, 1}.save_wav(path)));
  EXPECT_EQ(file_text(victim), "precious");
  EXPECT_EQ(read_wav(path).samples, (std::vector<float>{0.25F, -0.25F}));
  // If the link itself had been moved into place, the target would be a link and reading it back
  // could still succeed, so this is checked separately.
  EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST(RecordingWav, SavingReplacesAnEarlierFile) {
  const tavrin::test::ScratchFolder folder("record-wav-replace");
  const auto path = folder.write("take.wav", "earlier take");
  ASSERT_TRUE((Recording{{0.5F, -0.5F}, 22050, 1}.save_wav(path)));
  // An exact match also shows that nothing of the earlier content is left in the file.
  EXPECT_EQ(read_wav(path).samples, (std::vector<float>{0.5F, -0.5F}));
}

TEST(RecordingWav, SampleLimitKeepsWholeFramesWithinThirtyTwoBitSizes) {
  for (const std::uint16_t channels : {0, 1, 2, 3, 6, 8}) {
    const std::size_t limit = wav_float_sample_limit(channels);
    const std::size_t frame = channels == 0 ? 1 : channels;
    // A limit inside a frame would cut off some channels of the last one; with 3 channels it has
    // to be a multiple of 3.
    EXPECT_EQ(limit % frame, 0U) << channels;
    // WAV stores sizes in 32 bits, so the sample bytes plus 1024 bytes of room for headers must
    // stay within 4294967295.
    EXPECT_LE(limit * sizeof(float) + 1024, std::size_t{UINT32_MAX}) << channels;
    // The limit must not be needlessly low either. The two bounds leave a window of 7168 bytes,
    // much more than the 32 bytes of an 8-channel frame, so rounding down to whole frames fits.
    EXPECT_GT(limit * sizeof(float), std::size_t{UINT32_MAX} - 8192) << channels;
  }
  EXPECT_EQ(wav_float_sample_limit(0), wav_float_sample_limit(1));
}

}  // namespace
}  // namespace ostrel::record
