/*
 * Exports small songs to WAV, MP3 and stem files and checks what lands on disk in two ways: sox,
 * ffmpeg and libsndfile read the files independently, and the samples are compared with the mix or
 * stems rendered in memory. Most tests build their song in a fixture from layers that play a short
 * recording of constant level, so an expected sample can be worked out by hand from level, volume
 * and pan. The rest covers failures, which must leave existing targets untouched, and the limits
 * on open files, WAV size, song length and sound held in memory.
 */
#include "ostrel/track/export.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ostrel/track/multisong/song_program.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/render.hpp"
#include "render_fixture.hpp"
#include "signal_measure.hpp"
#include "tavrin_test/numbered.hpp"
#include "tavrin_test/scratch_folder.hpp"
#include "wav_writer.hpp"
#include "tavrin_test/source_tree.hpp"

namespace ostrel::track::song_export {
namespace {

using multisong::Layer;
using song::Note;
namespace fs = std::filesystem;

// What a shell command prints, as an independent reader of the files written.
std::string output_of(const std::string& command) {
  // Only standard output is collected, so a command whose warnings matter has to add 2>&1 itself.
  // The result is empty when the shell cannot be started.
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  // fread returns 0 at the end of the output, which ends the loop. The count is passed to append
  // because the chunk is not terminated by a null.
  char chunk[4096];
  while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, read);
  ::pclose(pipe);
  return out;
}

// The single quotes keep spaces and other shell characters in the path literal. The path itself
// must not hold a single quote.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The samples are interleaved, so frame f of a stereo file has its left sample at 2 * f and its
// right one at 2 * f + 1. The format holds libsndfile's container and sample type bits together.
struct WavContent {
  int channels = 0;
  int rate = 0;
  int format = 0;
  std::vector<float> samples;
};

WavContent read_wav(const fs::path& path) {
  // libsndfile wants the format field to be zero when a file is opened for reading, hence the
  // zeroed struct.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  // EXPECT_NE records the failure but does not stop the function, so the null handle has to be
  // turned away here, before it is read from and closed.
  if (file == nullptr) return {};
  WavContent content{info.channels, info.samplerate, info.format, {}};
  // sf_read_float counts single samples and not frames, so the size is frames times channels for
  // both the buffer and the read.
  content.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_read_float(file, content.samples.data(), static_cast<sf_count_t>(content.samples.size()));
  sf_close(file);
  return content;
}

multisong::SongProgram demo() {
  const std::string text = tavrin::test::read_file(tavrin::test::source_file("examples/demo.track"));
  auto program = multisong::SongProgram::from_sources("demo.track", {{"demo.track", text}});
  EXPECT_TRUE(program) << (program ? "" : program.error().message());
  return std::move(*program);
}

TEST(ExportDemo, WavMp3AndStemsOfTheExampleSong) {
  const multisong::SongProgram program = demo();
  const auto& document = program.document.sections;
  const std::string song = program.entry;
  tavrin::test::ScratchFolder folder("export");
  const fs::path wav = folder / "demo.wav";
  ASSERT_TRUE(export_wav(document, song, std::nullopt, wav));

  // soxi ends each answer with a newline, which is why the expected texts carry one.
  EXPECT_EQ(output_of("soxi -c " + quoted(wav)), "2\n");
  EXPECT_EQ(output_of("soxi -r " + quoted(wav)), "44100\n");
  EXPECT_EQ(output_of("soxi -b " + quoted(wav)), "32\n");
  EXPECT_NE(output_of("soxi -e " + quoted(wav)).find("Floating Point"), std::string::npos);
  // The song lasts its 16 beats at 96 beats per minute, and its release tails after.
  const double seconds = std::stod(output_of("soxi -D " + quoted(wav)));
  // 16 beats * 60 / 96 is 10 s, so the release tails may add less than 2 s.
  EXPECT_GE(seconds, 10.0);
  EXPECT_LT(seconds, 12.0);
  // sox writes its statistics to standard error, so they reach the pipe only through 2>&1. With -n
  // there is no output file, and the whole input is still read.
  EXPECT_NE(output_of("sox " + quoted(wav) + " -n stat 2>&1").find("Length (seconds)"), std::string::npos);

  const auto mix = render_song_stereo(document, song, std::nullopt);
  ASSERT_TRUE(mix);
  const WavContent content = read_wav(wav);
  // Exact equality is right here: the file stores 32-bit floats, so nothing is rounded between the
  // mix and the disk.
  EXPECT_EQ(content.samples, *mix);
  // Guards the comparison above against passing on two silent mixes.
  EXPECT_GT(ostrel::testing::rms(*mix), 0.01);

  const fs::path mp3 = folder / "demo.mp3";
  ASSERT_TRUE(export_mp3(document, song, std::nullopt, mp3));
  const std::string decoded = output_of("ffmpeg -v error -i " + quoted(mp3) + " -f f32le -ac 2 -ar 44100 - | wc -c");
  // wc counts the decoded bytes: 4 per float, 2 channels and 44100 frames a second, so 352800
  // bytes make one second.
  const double mp3_seconds = std::stod(decoded) / (4.0 * 2.0 * 44100.0);
  // An MP3 holds whole frames of 1152 samples, about 26 ms each, so its length cannot match the
  // song's exactly. The tolerance of 0.06 s is a little over two such frames.
  EXPECT_NEAR(mp3_seconds, seconds, 0.06);
  EXPECT_NE(output_of("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + quoted(mp3)).find("mp3"),
            std::string::npos);

  auto stems = export_stems(document, song, std::nullopt, folder / "stems");
  ASSERT_TRUE(stems);
  ASSERT_EQ(stems->size(), 3u);
  EXPECT_EQ((*stems)[0].filename(), "01 melody.wav");
  std::size_t length = 0;
  for (const fs::path& stem : *stems) {
    const WavContent part = read_wav(stem);
    // The first stem sets the length for the others. Stems of one song must be equally long, and
    // as long as the mix, so that they line up when laid side by side.
    if (length == 0) length = part.samples.size();
    EXPECT_EQ(part.samples.size(), length) << stem;
    EXPECT_EQ(part.samples.size(), mix->size()) << stem;
  }

  // The mix is the heard layers summed sample by sample in layer order, then clipped.
  const auto layers = render_song_stems_with(document, song, std::nullopt, true);
  ASSERT_TRUE(layers);
  // The sum has to run in layer order because float addition rounds, and another order could
  // differ in the last bit from the mix it is compared with.
  std::vector<float> summed(mix->size(), 0.0f);
  for (const StereoSamples& layer : *layers) {
    for (std::size_t k = 0; k < layer.size(); ++k) summed[k] += layer[k];
  }
  // The clip comes once, after the sum. It is not linear, so clipping each layer before adding
  // would give other samples.
  for (float& sample : summed) sample = player::render::soft_clip(sample);
  EXPECT_EQ(summed, *mix);
}

// Each test gets its own document and its own scratch folder. Layers are changed through the
// references the helpers return, and the tests finish with such a reference before they add the
// next layer.
struct ExportTest : ::testing::Test {
  testing::SongFixture fixture;
  tavrin::test::ScratchFolder folder{"export"};

  // A layer that plays a recording of a constant level for 0.1 s at the start.
  Layer& constant_layer(std::string name, float level) {
    // 4410 samples are 0.1 s at 44100 Hz. The name serves for the recording's file, the sound and
    // the layer alike, so it must be usable as a file name.
    std::vector<float> flat(4410, level);
    folder.write(name + ".wav", ostrel::testing::float_wav(flat));
    song::Sound sound;
    sound.sample_zones = {{song::SampleSource::file((folder / (name + ".wav")).string())}};
    fixture.sound(name, sound);
    Layer& layer = fixture.layer(name);
    // 0.2 beats at the fixture's 120 beats a minute are 0.1 s, as long as the recording itself.
    layer.notes = {Note::flat(name, 0.0f, 0.0f, 0.2f)};
    return layer;
  }
};

// Level 0.5 at volume 2 gives 1.0, and the pan of -1 puts all of it in the left channel. The mix
// shows 0.9523 there because the soft clip has bent it, while the stem keeps the plain 1.0.
TEST_F(ExportTest, GainsPansAndTheSoftClip) {
  Layer& loud = constant_layer("loud", 0.5f);
  loud.volume = 2.0f;
  loud.pan = -1.0f;
  fixture.song("s", {"loud"});
  auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
  ASSERT_TRUE(mix);
  ASSERT_GE(mix->size(), 2u * 4410u);
  // Index 200 is the left sample of frame 100, well inside the recording's 4410 frames.
  EXPECT_NEAR((*mix)[200], 0.9523f, 1e-4f);
  EXPECT_EQ(ostrel::testing::peak(testing::channel(*mix, 1)), 0.0f);
  auto stems = render_song_stems_with(fixture.document, "s", std::nullopt, true);
  ASSERT_TRUE(stems);
  EXPECT_FLOAT_EQ((*stems)[0][200], 1.0f);
}

// The gain is the param's value times the binding's scale, applied to a level of 0.25: 0.5 * 2
// leaves 0.25. A negative product and a value that is not a number both give silence. Zero times
// infinity is not a number either, yet there the layer is expected at its plain level.
TEST_F(ExportTest, VolumeBindingsAndValuesThatAreNotNumbers) {
  Layer& bound = constant_layer("bound", 0.25f);
  bound.pan = -1.0f;
  bound.volume_param = song::VolumeBinding{"level", 2.0f};
  multisong::Song& song = fixture.song("s", {"bound"});
  struct Case {
    float value;
    float scale;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : std::vector<Case>{{0.5f, 2.0f, 0.25f}, {-1.0f, 2.0f, 0.0f}, {nan, 2.0f, 0.0f},
                                        {0.0f, std::numeric_limits<float>::infinity(), 0.25f}}) {
    // The same document is rendered for each case with a new value and scale, so a render may not
    // keep anything of the gain from the one before.
    song.params["level"] = c.value;
    fixture.document.layers.items.back().value.volume_param->scale = c.scale;
    auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
    ASSERT_TRUE(mix);
    EXPECT_FLOAT_EQ((*mix)[200], c.expected) << c.value;
  }
}

TEST_F(ExportTest, LoopingLayersRepeatUpToTheSongLength) {
  // One beat is 22050 frames. The first pass plays the loop whole, from 0 to 22050; each later
  // pass starts at the skip, so it is shorter: 22050 - 5512 = 16538 frames.
  Layer& loop = constant_layer("loop", 0.5f);
  loop.pan = -1.0f;
  loop.loop_length = 1.0f;
  loop.loop_skip = 0.25f;
  loop.notes = {Note::flat("loop", 0.5f, 0.0f, 0.2f)};
  multisong::Song& song = fixture.song("s", {"loop"});
  song.length = 4.0f;
  auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
  ASSERT_TRUE(mix);
  // 4 beats at 120 beats per minute; the pass from the skip (0.125 s) to the loop's end repeats.
  ASSERT_EQ(mix->size(), 2u * 88200u);
  const std::size_t once = 22050;
  // The skip of 0.25 beats is 5512.5 frames, cut to a whole frame.
  const std::size_t wrap = 5512;
  // The step of 997 shares no factor with the pass length of 16538, so the checks fall at
  // different places in each pass without comparing every frame.
  for (std::size_t frame = once; frame < 88200; frame += 997) {
    // Maps a frame of any repeat back to the first pass: frame 44100 lies 22050 after the first
    // pass, 22050 % 16538 = 5512 into a repeat, and so must equal frame 5512 + 5512 = 11024.
    EXPECT_EQ((*mix)[2 * frame], (*mix)[2 * (wrap + (frame - once) % (once - wrap))]) << frame;
  }
  // The note at half a beat (frame 11025) sounds again in every repeat.
  EXPECT_NE((*mix)[2 * (once + 11025 - wrap + 10)], 0.0f);
  // The same note two passes later: 22050 + 2 * 16538 + 5513 + 10 = frame 60649. The extra 10
  // frames step past the note's very first sample.
  EXPECT_NE((*mix)[2 * (once + 2 * (once - wrap) + 11025 - wrap + 10)], 0.0f);
}

TEST_F(ExportTest, ALoopWhoseWrapLiesInSilenceBeforeItsFirstNoteRepeatsFromThere) {
  // Silent from the start past the wrap and for longer than any stretch: nothing of
  // it is rendered, and the repeats must start there all the same.
  Layer& loop = constant_layer("late", 0.5f);
  // 8 beats are 4 s, the skip is again 5512 frames, and the only note comes at beat 4, which is 2
  // s. The song of 24 beats lasts 12 s, so the repeats fill the last 8 s.
  loop.loop_length = 8.0f;
  loop.loop_skip = 0.25f;
  loop.notes = {Note::flat("late", 4.0f, 0.0f, 0.2f)};
  multisong::Song& song = fixture.song("s", {"late"});
  song.length = 24.0f;
  const auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
  ASSERT_TRUE(mix) << mix.error().message();
  ASSERT_EQ(mix->size(), 2u * 12u * 44100u);
  const std::size_t once = 4 * 44100;
  const std::size_t wrap = 11025 / 2;
  // 100 frames into the note, so the sample checked is inside the recording and not on its edge.
  const std::size_t note = 2 * 44100 + 100;
  EXPECT_NE((*mix)[2 * note], 0.0f);
  for (std::size_t frame = once; frame < 12 * 44100; frame += 991) {
    ASSERT_EQ((*mix)[2 * frame], (*mix)[2 * (wrap + (frame - once) % (once - wrap))]) << frame;
  }
  // The periodicity above would also hold for pure silence; this shows that the note really sounds
  // in the first repeat.
  EXPECT_NE((*mix)[2 * (once + note - wrap)], 0.0f);
}

// The number in a stem's name is the layer's place in the song, so the muted first layer leaves a
// gap and the files start at 02.
TEST_F(ExportTest, StemsAreNumberedByLayerAndSkipWhatIsNotHeard) {
  constant_layer("a", 0.5f).mute = true;
  constant_layer("b", 0.5f);
  Layer& kick = constant_layer("kick", 0.5f);
  // A second note at beat 2 makes this layer sound longer than "b", so the equal lengths checked
  // below show that the shorter stem is filled up.
  kick.notes.push_back(Note::flat("kick", 2.0f, 0.0f, 0.1f));
  // The layer is built as "kick" because the helper names a recording after it, and is renamed
  // only afterwards. The name is kept both in the document's list and in the layer, so both are
  // changed.
  fixture.document.layers.items.back().name = "drums/kick";
  kick.name = "drums/kick";
  fixture.song("s", {"a", "b", "drums/kick"});
  // Neither "out" nor "deeper" exists yet: the stem export creates the whole chain of folders.
  auto stems = export_stems(fixture.document, "s", std::nullopt, folder / "out" / "deeper");
  ASSERT_TRUE(stems) << stems.error().message();
  ASSERT_EQ(stems->size(), 2u);
  EXPECT_EQ((*stems)[0].filename(), "02 b.wav");
  EXPECT_EQ((*stems)[1].filename(), "03 drums-kick.wav");
  EXPECT_EQ(read_wav((*stems)[0]).samples.size(), read_wav((*stems)[1]).samples.size());
  // Both kinds of slash become a dash, since either could be read as a folder separator. Numbers
  // are padded to two digits and longer ones are not cut.
  EXPECT_EQ(stem_file_name(7, "a\\b/c"), "07 a-b-c.wav");
  EXPECT_EQ(stem_file_name(123, "x"), "123 x.wav");
}

// Holds the process's limit of open files at `files` while alive.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t files) {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    rlimit lower = before_;
    // Only the soft limit is lowered, and never raised above what it was. The hard limit stays, so
    // the destructor can put the old value back without privileges.
    lower.rlim_cur = std::min(files, before_.rlim_cur);
    ::setrlimit(RLIMIT_NOFILE, &lower);
  }
  ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  // A copy would restore the limit when it dies, while the first object still counts on the lower
  // one.
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit before_{};
};

// With 150 layers and a limit of 100 open files, the export cannot keep one file open per layer.
// The stems rendered in memory before the limit is set serve as the reference.
TEST_F(ExportTest, StemsOfMoreLayersThanTheProcessMayOpenFiles) {
  fixture.sound("sine", testing::tone());
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    Layer& layer = fixture.layer(tavrin::test::numbered("l", i));
    layer.notes = {Note::flat("sine", 0.05f * static_cast<float>(i), 0.0f, 0.1f)};
    names.push_back(layer.name);
  }
  fixture.song("s", names);
  const auto whole = render_song_stems_with(fixture.document, "s", std::nullopt, true);
  ASSERT_TRUE(whole);
  // Declared outside the block so that the limit is lifted again before the assertions and
  // read_wav open files of their own. The empty list only gives the variable a value until the
  // export assigns it.
  std::expected<std::vector<fs::path>, ExportError> stems = std::vector<fs::path>{};
  {
    const OpenFileLimit limit(100);
    stems = export_stems(fixture.document, "s", std::nullopt, folder / "stems");
  }
  ASSERT_TRUE(stems) << stems.error().message();
  ASSERT_EQ(stems->size(), names.size());
  // The first, a middle and the last stem stand for the rest. All layers are heard, so layer i has
  // the number i + 1.
  for (const std::size_t i : {std::size_t{0}, std::size_t{77}, names.size() - 1}) {
    EXPECT_EQ((*stems)[i].filename(), stem_file_name(i + 1, names[i]));
    EXPECT_EQ(read_wav((*stems)[i]).samples, (*whole)[i]) << i;
  }
}

// Nothing is heard, so the song has no frames at all, but the file must still carry a full header
// that states channels, rate and sample type.
TEST_F(ExportTest, AllMutedGivesAnEmptyValidWav) {
  constant_layer("a", 0.5f).mute = true;
  fixture.song("s", {"a"});
  const fs::path wav = folder / "silent.wav";
  ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, wav));
  const WavContent content = read_wav(wav);
  EXPECT_EQ(content.channels, 2);
  EXPECT_EQ(content.rate, 44100);
  EXPECT_EQ(content.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_TRUE(content.samples.empty());
}

// libsndfile's float header lacked the format chunk's extension size, and sox said so.
TEST_F(ExportTest, SoxAndFfprobeReadTheWavWithoutAWarning) {
  constant_layer("a", 0.5f);
  fixture.song("s", {"a"});
  const fs::path wav = folder / "song.wav";
  ASSERT_TRUE(export_wav(fixture.document, "s", std::nullopt, wav));
  // The order of the redirections matters: standard error goes to the pipe first, then standard
  // output is dropped. The other way round both would be dropped and a warning would go unseen.
  EXPECT_EQ(output_of("sox --i " + quoted(wav) + " 2>&1 >/dev/null"), "");
  EXPECT_EQ(output_of("ffprobe -v warning " + quoted(wav) + " 2>&1"), "");
  EXPECT_EQ(output_of("soxi -e " + quoted(wav)), "Floating Point PCM\n");
  const WavContent content = read_wav(wav);
  ASSERT_FALSE(content.samples.empty());
  EXPECT_EQ(content.samples.size() % 2, 0u);
  // soxi counts samples per channel, which is half of the interleaved count.
  EXPECT_EQ(output_of("soxi -s " + quoted(wav)), std::to_string(content.samples.size() / 2) + "\n");
}

TEST_F(ExportTest, FailuresAndTheirTexts) {
  constant_layer("a", 0.5f);
  fixture.song("s", {"a"});
  fixture.song("broken", {"nowhere"});
  folder.write("blocker", "a file, not a folder");

  // Works for results of different value types, and turns an unexpected success into "ok" so that
  // the comparison shows it.
  const auto message = [](const auto& result) { return result ? std::string("ok") : result.error().message(); };
  EXPECT_EQ(message(export_wav(fixture.document, "none", std::nullopt, folder / "x.wav")),
            "could not render song: unknown song 'none'");
  EXPECT_EQ(message(export_mp3(fixture.document, "broken", std::nullopt, folder / "x.mp3")),
            "could not render song: unknown layer 'nowhere'");
  EXPECT_EQ(message(export_stems(fixture.document, "s", std::nullopt, folder / "blocker" / "stems")),
            "could not create output file");
  // The same missing folder gives different texts for MP3 and WAV, and callers see these texts as
  // they stand.
  EXPECT_EQ(message(export_mp3(fixture.document, "s", std::nullopt, folder / "missing" / "x.mp3")),
            "could not create output file");
  EXPECT_EQ(message(export_wav(fixture.document, "s", std::nullopt, folder / "missing" / "x.wav")),
            "could not write audio data");
  EXPECT_EQ(ExportError(ExportError::Mp3Encoder{}).message(), "mp3 encoder error");
  // Unlike the stem export, the WAV and MP3 exports do not create a missing parent folder.
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(ExportTest, AFailedExportLeavesTheOldFileWhole) {
  constant_layer("a", 0.5f);
  fixture.song("s", {"a"});
  for (const char* name : {"old.wav", "old.mp3"}) {
    const fs::path target = folder.write(name, "the old export");
    // A folder where the temporary file would go stops the write before the target is touched.
    fs::create_directories(fs::path(target.string() + ".new") / "inside");
    const bool mp3 = std::string_view(name).ends_with(".mp3");
    const bool written = mp3 ? bool(export_mp3(fixture.document, "s", std::nullopt, target))
                             : bool(export_wav(fixture.document, "s", std::nullopt, target));
    EXPECT_FALSE(written) << name;
    EXPECT_EQ(tavrin::test::read_file(target), "the old export") << name;
    // A song that cannot be rendered must fail without harming the target as well, whatever the
    // target's extension.
    EXPECT_FALSE(bool(export_wav(fixture.document, "none", std::nullopt, target)));
    EXPECT_EQ(tavrin::test::read_file(target), "the old export") << name;
  }
}

// Opening a FIFO for writing waits for a reader, and there is none here, so an export that simply
// opened its target would hang. One that renamed a finished file over the target would replace the
// FIFO or the link.
TEST_F(ExportTest, AnExportOntoOrThroughALinkToAFifoLeavesTheFifo) {
  constant_layer("a", 0.5f);
  fixture.song("s", {"a"});
  const fs::path fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  for (const char* name : {"link.wav", "link.mp3"}) fs::create_symlink(fifo, folder / name);
  for (const fs::path& target : {fifo, folder / "link.wav", folder / "link.mp3"}) {
    const bool mp3 = target.extension() == ".mp3";
    // The FIFO's own path has no extension and so goes through the WAV export.
    const auto written = mp3 ? export_mp3(fixture.document, "s", std::nullopt, target)
                             : export_wav(fixture.document, "s", std::nullopt, target);
    EXPECT_FALSE(written) << target;
    EXPECT_TRUE(fs::is_fifo(fifo)) << target;
  }
  EXPECT_TRUE(fs::is_symlink(folder / "link.wav"));
}

// The argument counts samples of 4 bytes, and a WAV file states its sizes in 32 bits. So 2^30
// samples, exactly 4 GiB, are too many.
TEST(WavFormat, DataPastFourGibibytesDoesNotFit) {
  EXPECT_TRUE(wav_holds(0));
  EXPECT_TRUE(wav_holds(std::size_t{600} * 44100 * 2));
  EXPECT_FALSE(wav_holds(std::size_t{1} << 30));
  // The byte count of so many samples overflows size_t itself, and the check must not be fooled by
  // the wrapped product.
  EXPECT_FALSE(wav_holds(std::numeric_limits<std::size_t>::max()));
  // 4096 bytes are kept free beside the data: (4294967295 - 4096) / 4 is 1073740799 samples. One
  // more would bring the total to exactly 2^32 bytes.
  const std::size_t largest = (std::numeric_limits<std::uint32_t>::max() - 4096) / 4;
  EXPECT_TRUE(wav_holds(largest));
  EXPECT_FALSE(wav_holds(largest + 1));
}

// Covers no samples at all, a single one that is only half a stereo frame, values no encoder can
// take as they are, and 70 full MP3 frames of 1152 samples per channel. Even the empty mix must
// give some bytes.
TEST(Mp3Encoding, ShortMixesAndSamplesThatAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const std::vector<float>& mix : std::vector<std::vector<float>>{
           {}, {0.5f}, {nan, std::numeric_limits<float>::infinity(), -1e30f, 0.25f},
           std::vector<float>(2 * 1152 * 70, 0.1f)}) {
    auto bytes = encode_mp3(mix);
    ASSERT_TRUE(bytes) << mix.size();
    EXPECT_FALSE(bytes->empty());
  }
}

TEST_F(ExportTest, HostileSongs) {
  constant_layer("a", 0.5f);
  Layer& late = constant_layer("late", 0.5f);
  late.notes = {Note::flat("late", 10.0f, 0.0f, 1.0f)};
  // A case without an error must render; one with an error must fail with exactly that text. Cases
  // that name no layers play both.
  struct Case {
    const char* what;
    float bpm;
    float ramp;
    std::optional<float> length;
    std::optional<std::string> error;
    std::vector<std::string> layers = {"a", "late"};
  };
  const std::vector<Case> cases = {
      {"tempo 1e-30", 1e-30f, 1.0f, std::nullopt, std::nullopt, {"a"}},
      {"ramp 0.5 with notes past its stop", 120.0f, 0.5f, 4.0f, std::nullopt},
      {"length 1e30", 120.0f, 1.0f, 1e30f, "could not render song: song 's' would last longer than the longest render of one hour"},
      {"length nan", 120.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
      {"length inf", 120.0f, 1.0f, std::numeric_limits<float>::infinity(),
       "could not render song: song 's' would last longer than the longest render of one hour"},
  };
  for (const Case& c : cases) {
    // The old song goes first, so that each case starts from one song "s" with fresh defaults.
    fixture.document.songs.items.clear();
    multisong::Song& song = fixture.song("s", c.layers);
    song.bpm = c.bpm;
    song.ramp = c.ramp;
    song.length = c.length;
    auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
    if (c.error) {
      ASSERT_FALSE(mix) << c.what;
      // The render error alone has no prefix. Wrapping it as the file exports do gives the full
      // text that starts with "could not render song".
      EXPECT_EQ(ExportError(ExportError::Render{mix.error()}).message(), *c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(mix) << c.what << ": " << mix.error().message();
    // One hour of stereo: 2 * 3600 * 44100 samples.
    EXPECT_LE(mix->size(), 2u * 3600u * 44100u) << c.what;
    for (const float x : *mix) ASSERT_TRUE(std::isfinite(x)) << c.what;
  }
}

TEST_F(ExportTest, AMixOrStemsHeldWholePastTenMinutesAreRefused) {
  // Looping, so that they sound up to the song's length.
  constant_layer("a", 0.5f).loop_length = 1.0f;
  constant_layer("b", 0.5f).loop_length = 1.0f;
  const std::string refused = "song 's' would hold more than ten minutes of sound in memory; export it instead";
  // Eleven minutes at 120 beats a minute; the two stems of six minutes hold twelve.
  multisong::Song& song = fixture.song("s", {"a", "b"});
  // 1320 beats, which are 660 s against the limit of 600 s.
  song.length = 11.0f * 120.0f;
  const auto mix = render_song_stereo(fixture.document, "s", std::nullopt);
  ASSERT_FALSE(mix);
  EXPECT_EQ(mix.error().message(), refused);
  // 720 beats are 360 s. One mix of that length fits, but the two stems count together as 720 s
  // and do not.
  song.length = 6.0f * 120.0f;
  const auto stems = render_song_stems_with(fixture.document, "s", std::nullopt, false);
  ASSERT_FALSE(stems);
  EXPECT_EQ(stems.error().message(), refused);
  // Under the limit the mix is held as before.
  const auto held = render_song_stereo(fixture.document, "s", std::nullopt);
  ASSERT_TRUE(held) << held.error().message();
  // Six minutes of stereo samples at the least; the check leaves room for sound past the song's
  // length.
  EXPECT_GE(held->size(), 2u * 6u * 60u * 44100u);
}

}  // namespace
}  // namespace ostrel::track::song_export
