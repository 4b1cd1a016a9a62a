// Microphone takes saved beside the document as WAV files that become sample
// sounds with a note at the edit cursor, and the choice when the name is taken.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app_fixture.hpp"
#include "io_tools.hpp"
#include "ostrel/record/wav_file.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/recording.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using ostrel::record::Recording;

// Makes a sine of half amplitude with interleaved channels. tone(2, 22050, 2) gives 44100 frames
// and 88200 samples.
Recording tone(float seconds, std::uint32_t rate = 48000, std::uint16_t channels = 1) {
  const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The whole-number division gives the samples of one frame the same phase, so the channels
    // carry the same signal. The phase grows by frame and not by second, so the pitch depends on
    // the rate.
    samples[i] = 0.5f * std::sin(static_cast<float>(i / channels) * 0.05f);
  }
  return Recording{std::move(samples), rate, channels};
}

class Takes : public EditorTest {
 protected:
  fs::path folder = scratch / "songs";
  fs::path song = scratch.write("songs/tune.track", small_song);

  void SetUp() override {
    io::load_path(app, song);
    app.files->recording_name = "take";
  }
  std::string soxi(const std::string& flag, const fs::path& file) { return output_of({"soxi", flag, file.string()}); }
  std::vector<std::string> files_in(const fs::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
  }
};

TEST(RecordingFileName, TheNameBecomesAWavFileNameBesideTheDocument) {
  struct Case {
    std::string_view name;
    std::string_view file;
  };
  for (const Case c : {Case{"", "recording.wav"}, Case{"   ", "recording.wav"}, Case{"  take \t", "take.wav"},
                       Case{"take.WAV", "take.WAV"}, Case{"take.mp3", "take.mp3.wav"}, Case{"a..b", "a..b.wav"},
                       Case{"two  spaces", "two  spaces.wav"}}) {
    EXPECT_EQ(io::recording_file_name(c.name), std::string(c.file)) << c.name;
  }
}

// A slash anywhere is refused, even at the end, as are the names "." and "..". " ../x " shows that
// blanks around a name do not hide it from the check.
TEST(RecordingFileName, ANameThatWouldLeaveTheFolderIsRefused) {
  for (const std::string_view name : {"../x", "/tmp/x", "a/b", "..", ".", " ../x ", "x/"}) {
    const auto file = io::recording_file_name(name);
    ASSERT_FALSE(file) << name;
    EXPECT_NE(file.error().find("must be a file name without '/' or '..'"), std::string::npos) << file.error();
  }
}

// One take leads to a whole chain of changes: the file, a sound that plays it, the sound chosen
// and selected, and a selected note at the edit cursor. The take keeps its own rate and channels;
// it is not converted to the export format.
TEST_F(Takes, ATakeBecomesAWavAtItsOwnFormatASampleSoundAndANoteAtTheCursor) {
  app.play_position = 2.0f;
  io::save_recording(app, tone(2.0f, 22050, 2));
  const fs::path wav = folder / "take.wav";
  EXPECT_EQ(app.status, "Recorded 2.0s to " + wav.string());
  EXPECT_EQ(soxi("-r", wav), "22050\n");
  EXPECT_EQ(soxi("-c", wav), "2\n");
  // Two seconds at 22050 frames per second; soxi counts the samples of one channel.
  EXPECT_EQ(soxi("-s", wav), "44100\n");
  EXPECT_NE(soxi("-e", wav).find("Floating Point"), std::string::npos);

  const auto& sounds = app.model().sounds;
  ASSERT_TRUE(sounds.contains("take1"));
  ASSERT_EQ(sounds.at("take1").sample_zones.size(), 1u);
  // The sound names the file relative to the document's folder, so the song and its takes can be
  // moved together.
  EXPECT_EQ(sounds.at("take1").sample_zones[0].source, ostrel::song::SampleSource::file("take.wav"));
  EXPECT_TRUE(app.model().own_sounds.contains("take1"));
  EXPECT_EQ(app.chosen_sound, "take1");
  EXPECT_EQ(app.selection, Selection{Selection::Sound{"take1"}});

  const auto& notes = app.model().layers.at(0).notes;
  const auto& note = notes.back();
  EXPECT_EQ(note.sound, "take1");
  EXPECT_EQ(note.start, 2.0f);
  EXPECT_EQ(note.pitch, 0.0f);
  EXPECT_FLOAT_EQ(note.duration(), 4.0f) << "two seconds at 120 beats per minute";
  EXPECT_EQ(app.sheet_selection, (std::set<std::pair<std::size_t, std::size_t>>{{0, notes.size() - 1}}));
  EXPECT_TRUE(app.live_has_unsaved_changes());
  // The document's text already holds the new sound, with no separate call to write the model out.
  EXPECT_NE(app.source_text().find("## take1\n@sample \"take.wav\"\n"), std::string::npos) << app.source_text();
}

// With take.wav and take_1.wav both present, the first free name is take_2.wav. The sound is then
// called take_2_1, with an underscore before its number, while a file named take gives take1.
TEST_F(Takes, ATakenNameWaitsForTheChoiceAndKeepBothTakesTheFirstFreeNumber) {
  scratch.write("songs/take.wav", "older");
  scratch.write("songs/take_1.wav", "older too");
  io::save_recording(app, tone(0.5f));
  // The take is held in pending_recording together with the name it wanted. Until the question is
  // answered, neither a file nor a sound comes from it.
  ASSERT_TRUE(app.files->pending_recording);
  EXPECT_EQ(app.files->pending_recording->target, folder / "take.wav");
  EXPECT_FALSE(app.model().sounds.contains("take1"));

  io::answer_existing_recording(app, io::ExistingTake::KeepBoth);
  EXPECT_FALSE(app.files->pending_recording);
  EXPECT_EQ(read_file(folder / "take.wav"), "older");
  EXPECT_EQ(read_file(folder / "take_1.wav"), "older too");
  EXPECT_EQ(soxi("-r", folder / "take_2.wav"), "48000\n");
  EXPECT_TRUE(app.model().sounds.contains("take_2_1"));
  EXPECT_EQ(app.status, "Recorded 0.5s to " + (folder / "take_2.wav").string());
}

TEST_F(Takes, OverwriteReplacesTheFileAndDiscardDropsTheTake) {
  scratch.write("songs/take.wav", "older");
  io::save_recording(app, tone(0.5f));
  io::answer_existing_recording(app, io::ExistingTake::Overwrite);
  // The old content was plain text, so a sample rate can be read only if the file was really
  // replaced.
  EXPECT_EQ(soxi("-r", folder / "take.wav"), "48000\n");
  EXPECT_TRUE(app.model().sounds.contains("take1"));

  // The overwritten take.wav is now in the way itself, so the second take has to wait for a choice
  // as well. Discarding it leaves just the first file and its sound.
  io::save_recording(app, tone(0.5f));
  ASSERT_TRUE(app.files->pending_recording);
  io::answer_existing_recording(app, io::ExistingTake::Discard);
  EXPECT_EQ(app.status, "Recording discarded");
  EXPECT_FALSE(app.model().sounds.contains("take2"));
  EXPECT_EQ(files_in(folder), (std::vector<std::string>{"take.wav", "tune.track"}));
}

// Both links point to a file that does not exist. A test that follows links would call these names
// free, and writing would then create outside.wav beyond the song's folder. The link itself has to
// count, for the wanted name and for the numbered ones alike.
TEST_F(Takes, ANameThatIsALinkIsTakenAndNeverWrittenThrough) {
  const fs::path outside = scratch / "outside.wav";
  fs::create_symlink(outside, folder / "take.wav");
  fs::create_symlink(outside, folder / "take_1.wav");
  io::save_recording(app, tone(0.5f));
  ASSERT_TRUE(app.files->pending_recording) << "a link of that name, even one to nothing, is a taken name";
  io::answer_existing_recording(app, io::ExistingTake::KeepBoth);
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(fs::is_symlink(folder / "take_1.wav"));
  // The third name is the first that is really free, and the take lands there with its single
  // channel.
  EXPECT_EQ(soxi("-c", folder / "take_2.wav"), "1\n");
}

// The name is checked when recording starts, so that nobody records a take that cannot be saved,
// and again on saving, because the name can be changed in between.
TEST_F(Takes, NamesThatLeaveTheFolderAreRefusedBeforeAndAfterRecording) {
  app.files->headless = true;
  for (const std::string name : {"../x", "/tmp/x", "a/b"}) {
    app.files->recording_name = name;
    io::toggle_microphone_recording(app);
    EXPECT_EQ(app.status, "Recording failed: the recording name '" + name + "' must be a file name without '/' or '..'");
    // No start time is set, so the refused toggle did not begin a take that the next toggle would
    // stop.
    EXPECT_FALSE(app.files->headless_recording_since);

    io::save_recording(app, tone(0.5f));
    EXPECT_EQ(app.status,
              "Recording save failed: the recording name '" + name + "' must be a file name without '/' or '..'");
  }
  EXPECT_EQ(files_in(folder), std::vector<std::string>{"tune.track"});
  // Searches the whole scratch folder, since "../x" would land above the song's folder and "a/b"
  // below it.
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
    EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
  }
}

// The first take lasts 0.04 seconds and is simply too short. The other two hold 4800 samples but
// report a rate or a channel count of 0, from which no length in seconds can be worked out, so
// they need a message of their own instead of passing for short ones.
TEST_F(Takes, TakesThatCannotBeWavFilesAreToldApartFromShortOnes) {
  struct Case {
    Recording take;
    std::string status;
  };
  const std::vector<Case> cases{
      {tone(0.04f), "Recording discarded: too short"},
      {Recording{std::vector<float>(4800, 0.0f), 0, 1}, "Recording save failed: the input device reported a sample rate of 0"},
      {Recording{std::vector<float>(4800, 0.0f), 48000, 0}, "Recording save failed: the input device reported no channels"},
  };
  for (const Case& c : cases) {
    io::save_recording(app, c.take);
    EXPECT_EQ(app.status, c.status);
  }
  EXPECT_EQ(files_in(folder), std::vector<std::string>{"tune.track"});
}

TEST_F(Takes, AWriteErrorLosesTheTakeButAddsNoSound) {
  const std::size_t sounds = app.model().sounds.size();
  // The document stays open while its folder is gone, so the write itself fails. The sound is
  // added only after a successful write; otherwise the song would name a file that is not there.
  fs::remove_all(folder);
  io::save_recording(app, tone(0.5f));
  EXPECT_EQ(app.status, "Recording save failed: No such file or directory");
  EXPECT_EQ(app.model().sounds.size(), sounds);
}

// Without a document folder the dialog decides the place, and the recording name is only its
// proposal. The chosen name is used as it stands: "chosen" gets no .wav, unlike a recording name
// or an audio export.
TEST_F(Takes, AnUntitledDocumentAsksWhereAndUsesTheNameAsChosen) {
  io::new_song(app);
  fake_zenity((scratch / "chosen").string());
  io::save_recording(app, tone(0.5f));
  answer_dialog();
  const std::string arguments = read_file(scratch / "zenity.args");
  EXPECT_NE(arguments.find("/take.wav\n"), std::string::npos) << arguments;
  EXPECT_NE(arguments.find("--file-filter=WAV | *.wav\n"), std::string::npos) << arguments;
  EXPECT_EQ(soxi("-r", scratch / "chosen"), "48000\n");
  EXPECT_EQ(app.dialog_dir, scratch.path());
  EXPECT_EQ(app.status, "Recorded 0.5s to " + (scratch / "chosen").string());

  // Cancelling this dialog drops the take, since there is no other place to keep it.
  fake_zenity("", 1);
  io::save_recording(app, tone(0.5f));
  answer_dialog();
  EXPECT_EQ(app.status, "Recording discarded");
}

// The new untitled document is the current one, but tune.track is still open in its tab and so is
// protected. other.track is not open and is refused as a song document.
TEST_F(Takes, AChosenSongDocumentIsNeverTheTakesFile) {
  const fs::path other = scratch.write("other.track", small_song);
  io::new_song(app);
  fake_zenity(song.string());
  io::save_recording(app, tone(0.5f));
  answer_dialog();
  EXPECT_EQ(app.status, "Recording save failed: tune.track is open in a tab \u2014 choose another file");
  fake_zenity(other.string());
  io::save_recording(app, tone(0.5f));
  answer_dialog();
  EXPECT_EQ(app.status, "Recording save failed: other.track is a song document \u2014 choose another file name");
  EXPECT_EQ(read_file(other), small_song);
  EXPECT_EQ(read_file(song), small_song);
}

TEST_F(Takes, TheHeadlessMicrophonePlaysThePreparedFileForTheSteppedTime) {
  app.files->headless = true;
  Instant now{};
  app.clock = [&] { return now; };
  io::toggle_microphone_recording(app);
  now += std::chrono::milliseconds(1500);
  io::toggle_microphone_recording(app);
  // A missing prepared file is told when the take is stopped.
  EXPECT_EQ(app.status, "Recording failed: no prepared recording");

  const fs::path prepared = scratch / "prepared.wav";
  const Recording source = tone(3.0f, 16000, 2);
  ASSERT_TRUE(ostrel::record::write_float_wav(prepared, source.samples, 2, 16000));
  app.files->prepared_recording = prepared;
  io::toggle_microphone_recording(app);
  EXPECT_EQ(app.status, "Recording from the microphone\u2026");
  now += std::chrono::milliseconds(1500);
  io::toggle_microphone_recording(app);
  EXPECT_EQ(app.status, "Recorded 1.5s to " + (folder / "take.wav").string());
  // 1.5 seconds at the prepared file's 16000 frames per second, so neither the rate nor the
  // channels were changed.
  EXPECT_EQ(soxi("-s", folder / "take.wav"), "24000\n");
  EXPECT_EQ(soxi("-c", folder / "take.wav"), "2\n");
}

// SDL's disk driver feeds the capture device from a raw file of floats.
TEST_F(Takes, ASecondOfCaptureFromTheDiskDriverBecomesASampleSoundWithItsNote) {
  // Two seconds of 48000 frames with two channels of four-byte floats, 768000 bytes. The copy
  // below takes its length from this string, so the tone has to have the same duration, rate and
  // channel count, or it would read past the samples.
  std::string raw(48000 * 2 * 2 * sizeof(float), '\0');
  const Recording source = tone(2.0f, 48000, 2);
  std::memcpy(raw.data(), source.samples.data(), raw.size());
  const fs::path input = scratch.write("input.raw", raw);
  // SDL reads these variables when audio is started, so they are set before the first toggle, and
  // the named objects keep them in place until the test ends. The output file is sent to the
  // scratch folder too.
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnvironment in("SDL_DISKAUDIOFILEIN", input.string());
  const ScopedEnvironment out("SDL_DISKAUDIOFILE", (scratch / "output.raw").string());

  io::toggle_microphone_recording(app);
  ASSERT_TRUE(app.files->recorder) << *app.status;
  EXPECT_EQ(app.status, "Recording from the microphone\u2026");
  // Rate and channels are asked for while the recorder exists, because stopping removes it. They
  // are what the device reported, so the WAV is compared with them and not with the raw file's
  // format.
  const auto rate = app.files->recorder->sample_rate();
  const auto channels = app.files->recorder->channels();
  // Capture runs in real time, so the test waits for a full second of sound, for at most 20
  // seconds. The exact length varies, which is why the checks below use a lower bound and the
  // start of the status.
  ASSERT_TRUE(eventually([&] { return app.files->recorder->recorded_seconds() >= 1.0f; }, std::chrono::seconds(20)));
  io::toggle_microphone_recording(app);
  EXPECT_FALSE(app.files->recorder);

  const fs::path wav = folder / "take.wav";
  EXPECT_EQ(soxi("-r", wav), std::to_string(rate) + "\n");
  EXPECT_EQ(soxi("-c", wav), std::to_string(channels) + "\n");
  EXPECT_GE(std::stod(soxi("-D", wav)), 1.0);
  EXPECT_TRUE(app.status->starts_with("Recorded ")) << *app.status;
  EXPECT_TRUE(app.model().sounds.contains("take1"));
  EXPECT_EQ(app.model().layers.at(0).notes.back().sound, "take1");
}

// SDL cannot start audio with a driver name it does not know. A recorder left behind would make
// the next toggle look like a stop instead of a new start.
TEST_F(Takes, WithoutAnInputDeviceRecordingFailsAndNoRecorderRemains) {
  const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  io::toggle_microphone_recording(app);
  EXPECT_EQ(app.status, "Recording failed: no input device available");
  EXPECT_FALSE(app.files->recorder);
}

}  // namespace
}  // namespace tavrin::test
