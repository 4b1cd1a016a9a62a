// Audio files made into sample sounds straight from their paths, so that what the
// document keeps names the very file that was given.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "ostrel/record/wav_file.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/sample_sound.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Each test works on a small song saved in a "songs" folder, so sample paths can be kept relative
// to a real document. A sample sound is checked twice, once in the model and once in the text the
// editor would save, because a path can be right in memory and still be damaged by writing and
// parsing.
class SampleSounds : public EditorTest {
 protected:
  fs::path song = scratch.write("songs/tune.track", small_song);

  // The sample file the saved text names for the sound, read back from that text.
  std::string file_after_reading_back(const std::string& sound) {
    const auto model = edit_song::parse(app.source_text());
    EXPECT_TRUE(model) << app.source_text();
    // A failed parse or an absent sound gives a text that equals none of the file names tried
    // here, so the caller's comparison fails with a message instead of at() throwing.
    if (!model || !model->sounds.contains(sound)) return "(no sound)";
    return model->sounds.at(sound).sample_zones.at(0).source.value;
  }
};

TEST_F(SampleSounds, PathsWithSpacesTabsAndOddCharactersComeBackUnchanged) {
  // The song is loaded first because the kept name is relative to the document's folder; here that
  // leaves just the file name.
  io::load_path(app, song);
  // The sound's name is the stem as one word, as a note line names it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"two  spaces.wav", "two_spaces1"},
      {"tab\there.wav", "tab_here1"},
      {"brackets [x] #1.wav", "brackets_[x]_#1_1"},
      {"\u00e9t\u00e9 .wav", "\u00e9t\u00e91"},
  };
  // A run of spaces or a tab becomes one underscore, and a space at the end of the stem is
  // dropped. The count follows directly, except after a digit: "#1" gives "#1_1", since "#11"
  // would read as another number. None of these files is written to disk, so adding a sound does
  // not depend on the audio being there.
  for (const auto& [name, sound] : cases) {
    const fs::path file = scratch / "songs" / name;
    const std::string kept = io::add_sample_sound(app, file);
    EXPECT_EQ(kept, name);
    ASSERT_TRUE(app.model().sounds.contains(sound)) << name;
    EXPECT_EQ(app.model().sounds.at(sound).sample_zones.at(0).source, ostrel::song::SampleSource::file(name));
    EXPECT_EQ(file_after_reading_back(sound), name);
  }
}

TEST_F(SampleSounds, APathTheFormatCannotHoldIsRefusedAndNothingIsAdded) {
  io::load_path(app, song);
  const auto sounds = app.model().sounds;
  struct Case {
    std::string name;
    std::string reason;
  };
  // The refused path is still returned, so the return value does not tell success from failure;
  // the status does, with the reason after the file name.
  for (const Case& c : {Case{"say \"hi\".wav", "holds a double quote"}, Case{"two\nlines.wav", "line break"}}) {
    const std::string kept = io::add_sample_sound(app, scratch / "songs" / c.name);
    EXPECT_EQ(kept, c.name);
    ASSERT_TRUE(app.status);
    EXPECT_TRUE(app.status->starts_with("Could not create a sample sound for " + c.name + ": ")) << *app.status;
    EXPECT_NE(app.status->find(c.reason), std::string::npos) << *app.status;
  }
  // The byte 0xff occurs nowhere in valid UTF-8, so this name cannot be written into the text.
  const std::string bad_bytes("bad\xff.wav");
  io::add_sample_sound(app, scratch / "songs" / bad_bytes);
  EXPECT_NE(app.status->find("is not valid UTF-8"), std::string::npos) << *app.status;
  // The sounds are compared with the copy taken before the three refusals, which shows that no
  // half-made sound stays behind.
  EXPECT_EQ(app.model().sounds, sounds);
  EXPECT_FALSE(app.live_has_unsaved_changes());
}

TEST_F(SampleSounds, ThePathIsKeptRelativeToTheDocumentWhenItHasAFolder) {
  struct Case {
    fs::path file;
    std::string kept;
  };
  io::load_path(app, song);
  for (const Case& c : {Case{scratch / "songs" / "loops" / "a.wav", "loops/a.wav"},
                        Case{scratch / "other" / "b.wav", "../other/b.wav"}}) {
    EXPECT_EQ(io::add_sample_sound(app, c.file), c.kept);
  }
  // A new song has no path, so there is no folder to be relative to.
  io::new_song(app);
  EXPECT_EQ(io::add_sample_sound(app, scratch / "c.wav"), (scratch / "c.wav").string()) << "untitled: kept whole";
}

TEST_F(SampleSounds, NamesCountUpFromOneAndTheFileIsDecodedIntoTheCache) {
  io::load_path(app, song);
  const fs::path wav = scratch / "songs" / "hit.wav";
  // 66150 mono frames at 44100 Hz last 1.5 seconds. The 3 beats expected below follow from two
  // beats a second, that is a tempo of 120.
  ASSERT_TRUE(ostrel::record::write_float_wav(wav, std::vector<float>(44100 * 3 / 2, 0.25f), 1, 44100));
  io::add_sample_sound(app, wav);
  io::add_sample_sound(app, wav);
  EXPECT_TRUE(app.model().sounds.contains("hit1"));
  EXPECT_TRUE(app.model().sounds.contains("hit2"));
  EXPECT_EQ(app.chosen_sound, "hit2");
  ASSERT_TRUE(app.audio_cache.contains(wav));
  EXPECT_FLOAT_EQ(app.audio_cache.at(wav).duration, 1.5f);
  EXPECT_FLOAT_EQ(app.audio_beats("hit.wav"), 3.0f);
  // A file that was not added has no cached duration and counts as one beat.
  EXPECT_FLOAT_EQ(app.audio_beats("elsewhere.wav"), 1.0f);
}

TEST_F(SampleSounds, TheAudioDialogAddsAZoneToAnOwnSound) {
  io::load_path(app, song);
  fake_zenity((scratch / "songs" / "zone.wav").string());
  io::pick_audio_file(app, "beep");
  answer_dialog();
  EXPECT_NE(read_file(scratch / "zenity.args").find("--file-filter=Audio | *.wav *.mp3 *.ogg *.flac\n"),
            std::string::npos);
  // The size is asserted before the zone is indexed, so an empty list ends the test here.
  ASSERT_EQ(app.model().sounds.at("beep").sample_zones.size(), 1u);
  EXPECT_EQ(app.model().sounds.at("beep").sample_zones[0].source, ostrel::song::SampleSource::file("zone.wav"));
  EXPECT_TRUE(app.live_has_unsaved_changes());
}

}  // namespace
}  // namespace tavrin::test
