// The audio file cache: sample files decoded once under their absolute paths, the
// lengths in beats of files and of the sample notes that play them, the zone the
// renderer would choose, and files that would not decode.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "hum_signals.hpp"
#include "ostrel/record/wav_file.hpp"
#include "tavrin/app/unique_name.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using ostrel::song::SampleSource;
using ostrel::song::SampleZone;

class AudioCache : public EditorTest {
 protected:
  fs::path folder = scratch / "songs";
  fs::path song = scratch.write("songs/tune.track", small_song);

  void SetUp() override {
    io::load_path(app, song);
    app.model().bpm = 120.0f;
  }

  // A WAV file of silence-free constant samples lasting the seconds.
  fs::path wav(const fs::path& path, float seconds, std::uint16_t channels = 1, std::uint32_t rate = 44100) {
    fs::create_directories(path.parent_path());
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    EXPECT_TRUE(ostrel::record::write_float_wav(path, std::vector<float>(frames * channels, 0.25f), channels, rate));
    return path;
  }

  void add_sound(const std::string& name, std::vector<SampleZone> zones) {
    ostrel::song::Sound sound;
    sound.sample_zones = std::move(zones);
    app.model().sounds.insert_or_assign(name, std::move(sound));
  }
};

SampleZone zone(SampleSource source, float low, float high) { return {std::move(source), low, high}; }

TEST_F(AudioCache, AFileIsDecodedOnceWithItsProfileAndLength) {
  const fs::path file = folder / "tone.wav";
  const auto tone = sine_wave(440, 2.0, 44100, 0.5f);
  ASSERT_TRUE(ostrel::record::write_float_wav(file, stereo_of(tone), 2, 44100));
  EXPECT_EQ(app.load_audio_for_waveform("tone.wav", folder), std::nullopt);
  ASSERT_TRUE(app.audio_cache.contains(file));
  const CachedAudio& audio = app.audio_cache.at(file);
  EXPECT_EQ(audio.samples.size(), tone.size() * 2);
  EXPECT_FLOAT_EQ(audio.duration, 2.0f);
  ASSERT_GT(audio.profile.frames.size(), 90u);
  EXPECT_TRUE(audio.profile.frames[10].voiced);
  EXPECT_NEAR(audio.profile.frames[10].semitone, 0.0f, 0.1f);

  // Written over on disk, it is not decoded again: the cache keeps what it has.
  wav(file, 0.5f);
  app.load_audio_for_waveform("tone.wav", folder);
  app.load_audio_for_waveform(file, std::nullopt);                    // the same file by its absolute path
  app.load_audio_for_waveform("../songs/./tone.wav", folder);         // and by another spelling
  EXPECT_EQ(app.audio_cache.size(), 1u);
  EXPECT_FLOAT_EQ(app.audio_cache.at(file).duration, 2.0f);
}

TEST_F(AudioCache, DocumentsInDifferentFoldersNamingOneFileNameGetTwoEntries) {
  wav(scratch / "drums" / "kick.wav", 0.5f);
  wav(scratch / "other" / "kick.wav", 1.0f);
  app.load_audio_for_waveform("kick.wav", scratch / "drums");
  app.load_audio_for_waveform("kick.wav", scratch / "other");
  ASSERT_EQ(app.audio_cache.size(), 2u);
  EXPECT_FLOAT_EQ(app.audio_cache.at(scratch / "drums" / "kick.wav").duration, 0.5f);
  EXPECT_FLOAT_EQ(app.audio_cache.at(scratch / "other" / "kick.wav").duration, 1.0f);
  // The live document's queries find its own folder's file.
  EXPECT_EQ(app.cached_audio("kick.wav"), nullptr);
  wav(folder / "kick.wav", 1.5f);
  app.load_audio_for_waveform("kick.wav", folder);
  ASSERT_NE(app.cached_audio("kick.wav"), nullptr);
  EXPECT_FLOAT_EQ(app.cached_audio("kick.wav")->duration, 1.5f);
}

TEST_F(AudioCache, FilesAndSampleNotesLastTheirBeatsAtTheSongsTempoAndPitch) {
  wav(folder / "pad.wav", 2.0f, 2);
  wav(folder / "tick.wav", 0.05f);
  app.load_audio_for_waveform("pad.wav", folder);
  app.load_audio_for_waveform("tick.wav", folder);
  add_sound("pad", {zone(SampleSource::file("pad.wav"), -48, 48)});
  add_sound("tick", {zone(SampleSource::file("tick.wav"), -48, 48)});
  EXPECT_FLOAT_EQ(app.audio_beats("pad.wav"), 4.0f);
  EXPECT_FLOAT_EQ(app.audio_beats("missing.wav"), 1.0f);
  const std::pair<float, float> pitches[] = {{0, 4}, {12, 2}, {-12, 8}};
  for (const auto& [pitch, beats] : pitches) EXPECT_FLOAT_EQ(app.sample_note_beats("pad", pitch).value_or(-1), beats) << pitch;
  EXPECT_FLOAT_EQ(app.sample_note_beats("tick", 24).value_or(-1), 0.05f);  // 0.025 beat, floored
  app.model().bpm = 60.0f;
  EXPECT_FLOAT_EQ(app.audio_beats("tick.wav"), 0.25f);  // 0.05 beat, floored
}

TEST_F(AudioCache, TheSampleOfANoteIsTheZoneTheRendererChooses) {
  app.model().samples["low"].file = "low.wav";
  add_sound("keys", {zone(SampleSource::named("low"), 0, 12), zone(SampleSource::file("high.wav"), 24, 36),
                     zone(SampleSource::named("gone"), 40, 50)});
  add_sound("synth", {});
  struct Case {
    std::string sound;
    float pitch;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"keys", 5, "low.wav"},      // the zone's sample
      {"keys", 30, "high.wav"},    // the zone's own file
      {"keys", 20, "high.wav"},    // outside every range: the nearest edge, not the first zone
      {"keys", -3, "low.wav"},
      {"keys", 45, std::nullopt},  // a sample the document lacks
      {"synth", 0, std::nullopt},  // no zones
      {"nobody", 0, std::nullopt},
  };
  for (const auto& [sound, pitch, file] : cases) EXPECT_EQ(app.sample_note_file(sound, pitch), file) << sound << " " << pitch;
  // Known, but not cached: no length yet.
  EXPECT_EQ(app.sample_note_beats("keys", 30), std::nullopt);
  wav(folder / "high.wav", 1.0f);
  app.load_audio_for_waveform("high.wav", folder);
  EXPECT_FLOAT_EQ(app.sample_note_beats("keys", 20).value_or(-1), 2.0f / std::exp2(20.0f / 12.0f));
}

TEST_F(AudioCache, AFileThatWillNotDecodeIsNotTriedAgainUntilItChanges) {
  const fs::path good = wav(scratch / "good.wav", 1.0f);
  const fs::path broken = scratch.write("songs/broken.wav", std::string(fs::file_size(good), 'x'));
  const auto failure = app.load_audio_for_waveform("broken.wav", folder);
  ASSERT_TRUE(failure);
  EXPECT_FALSE(failure->empty());
  EXPECT_TRUE(app.audio_cache.empty());
  EXPECT_EQ(app.audio_beats("broken.wav"), 1.0f);

  // Mended behind the cache's back, of the same size and time: the failure stands,
  // so a sheet asking every frame does not decode it every frame.
  const auto written = fs::last_write_time(broken);
  fs::copy_file(good, broken, fs::copy_options::overwrite_existing);
  fs::last_write_time(broken, written);
  EXPECT_EQ(app.load_audio_for_waveform("broken.wav", folder), failure);
  EXPECT_TRUE(app.audio_cache.empty());

  // Changed on disk, it is tried again.
  fs::last_write_time(broken, written + std::chrono::seconds(1));
  EXPECT_EQ(app.load_audio_for_waveform("broken.wav", folder), std::nullopt);
  EXPECT_FLOAT_EQ(app.audio_beats("broken.wav"), 2.0f);
  EXPECT_TRUE(app.audio_failures.empty());
}

TEST_F(AudioCache, AMissingFileIsCachedOnceItAppears) {
  EXPECT_TRUE(app.load_audio_for_waveform("later.wav", folder));
  wav(folder / "later.wav", 0.5f);
  EXPECT_EQ(app.load_audio_for_waveform("later.wav", folder), std::nullopt);
  EXPECT_FLOAT_EQ(app.audio_beats("later.wav"), 1.0f);
}

TEST_F(AudioCache, ClearingTheHistoryEmptiesTheCacheAndItsFailures) {
  wav(folder / "pad.wav", 1.0f);
  app.load_audio_for_waveform("pad.wav", folder);
  app.load_audio_for_waveform("missing.wav", folder);
  app.clear_history();
  EXPECT_TRUE(app.audio_cache.empty());
  EXPECT_TRUE(app.audio_failures.empty());
}

TEST(UniqueName, TheFirstFreeNumberFromOneAndNeverTheBaseFirst) {
  const std::set<std::string> both{"kick 1", "kick 2"};
  const std::set<std::string> base_only{"kick"};
  EXPECT_EQ(unique_name("kick", [&](const std::string& name) { return both.contains(name); }), "kick 3");
  EXPECT_EQ(unique_name("kick", [&](const std::string& name) { return base_only.contains(name); }), "kick 1");
  EXPECT_EQ(unique_name("kick", [](const std::string&) { return false; }), "kick 1");
}

}  // namespace
}  // namespace tavrin::test
