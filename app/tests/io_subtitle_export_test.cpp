// Subtitle files written through a (fake) save dialog, read back byte for byte and
// by an independent reader.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "io_tools.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/subtitle_export.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// At tempo 120 a beat lasts half a second, so the cues at beats 1 and 3 start at 0.5 s and 1.5 s.
// Each cue ends where the next begins; the note runs from beat 0 for 4 beats, which puts the end
// of the last cue at 2 s.
constexpr std::string_view subtitled_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 4\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Subtitles\n\n## tune\n1 Hello\n3 World\n";

// The last line ends with the song's one note, at beat 4.
constexpr std::string_view srt_text =
    "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:01,500 --> 00:00:02,000\nWorld\n\n";
// The same times as in SubRip, but with a header, a dot before the milliseconds and no cue
// numbers.
constexpr std::string_view vtt_text =
    "WEBVTT\n\n00:00:00.500 --> 00:00:01.500\nHello\n\n00:00:01.500 --> 00:00:02.000\nWorld\n\n";

// Every export here goes to a path under the scratch folder, which the fake dialog hands back as
// the user's choice.
class SubtitleFiles : public EditorTest {
 protected:
  fs::path song = scratch.write("tune.track", subtitled_song);

  // The "out" folder has to exist before an export, which does not create folders: the write error
  // test relies on "missing" being absent.
  void SetUp() override { fs::create_directories(scratch / "out"); }

  // The answer is put in place before the export opens the dialog, and the file is written once
  // that answer has been taken in.
  void export_to(bool webvtt, const fs::path& answer) {
    fake_zenity(answer.string());
    io::export_subtitles(app, webvtt);
    answer_dialog();
  }
};

TEST_F(SubtitleFiles, BothFormsAreWrittenByteForByteAndReadAsSubtitleStreams) {
  io::load_path(app, song);
  struct Case {
    bool webvtt;
    std::string name;
    std::string_view text;
    std::string filter;
    std::string probe;
  };
  for (const Case& c : {Case{false, "tune.srt", srt_text, "--file-filter=SubRip | *.srt", "subrip,subtitle\n"},
                        Case{true, "tune.vtt", vtt_text, "--file-filter=WebVTT | *.vtt", "webvtt,subtitle\n"}}) {
    export_to(c.webvtt, scratch / "out" / c.name);
    EXPECT_EQ(app.status, "Exported " + c.name);
    EXPECT_EQ(app.dialog_dir, scratch / "out");
    EXPECT_EQ(read_file(scratch / "out" / c.name), c.text);
    const std::string arguments = read_file(scratch / "zenity.args");
    // The proposed file lies beside the song, not in the folder used last: in the second round the
    // dialog folder is already "out", yet the proposal is still scratch/tune.vtt.
    EXPECT_NE(arguments.find("--filename=" + (scratch / c.name).string() + "\n"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find(c.filter + "\n"), std::string::npos) << arguments;
    // The probe prints the codec name and type of each stream, so one line also proves that the
    // file holds a single stream.
    EXPECT_EQ(output_of({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,codec_type", "-of", "csv=p=0",
                         (scratch / "out" / c.name).string()}),
              c.probe);
  }
}

TEST_F(SubtitleFiles, ANameWithoutExtensionIsWrittenAsChosen) {
  io::load_path(app, song);
  export_to(false, scratch / "out" / "lyrics");
  EXPECT_EQ(app.status, "Exported lyrics");
  // The bytes are still SubRip: the form comes from the menu choice, not from the extension, and
  // no ".srt" is appended.
  EXPECT_EQ(read_file(scratch / "out" / "lyrics"), srt_text);
}

TEST_F(SubtitleFiles, WithoutCuesSubRipSaysSoAndWebVttWritesItsHeader) {
  // A subtitle with an empty text yields no cue, so this song counts as having none.
  app.model().subtitles = {{"", 1.0f}};
  // One prepared answer serves both exports, since the SubRip one stops before it would ask.
  fake_zenity((scratch / "only-header.vtt").string());
  io::export_subtitles(app, false);
  EXPECT_EQ(app.status, "No subtitles to export");
  EXPECT_FALSE(app.file_dialog) << "no dialog opens";

  io::export_subtitles(app, true);
  answer_dialog();
  EXPECT_NE(read_file(scratch / "zenity.args").find("/subtitles.vtt\n"), std::string::npos) << "an untitled name";
  EXPECT_EQ(read_file(scratch / "only-header.vtt"), "WEBVTT\n\n");
}

TEST_F(SubtitleFiles, TheOpenSongAndOtherSongDocumentsAreRefusedAndStayWhole) {
  io::load_path(app, song);
  const fs::path other = scratch.write("other.track", small_song);
  struct Case {
    fs::path answer;
    std::string status;
  };
  for (const Case& c : {Case{song, "Export failed: tune.track is open in a tab \u2014 choose another file"},
                        Case{other, "Export failed: other.track is a song document \u2014 choose another file name"}}) {
    export_to(false, c.answer);
    EXPECT_EQ(app.status, c.status);
  }
  // Both files are read again after the refusals because a file opened for writing would already
  // have been emptied, whatever the status said.
  EXPECT_EQ(read_file(song), subtitled_song);
  EXPECT_EQ(read_file(other), small_song);
}

TEST_F(SubtitleFiles, AWriteErrorShowsTheSystemsMessage) {
  io::load_path(app, song);
  export_to(false, scratch / "missing" / "tune.srt");
  // The text is the system's own for a path whose folder does not exist.
  EXPECT_EQ(app.status, "Export failed: No such file or directory");
  EXPECT_EQ(app.dialog_dir, scratch / "missing") << "the folder is remembered before the write";
}

TEST_F(SubtitleFiles, TheHeadlessDemoSkipsTheDialog) {
  io::load_path(app, song);
  // No answer is prepared: the export has to return before it starts a dialog.
  app.files->headless = true;
  io::export_subtitles(app, true);
  EXPECT_EQ(app.status, "File dialogs are skipped in a headless demo");
  EXPECT_FALSE(app.file_dialog);
}

}  // namespace
}  // namespace tavrin::test
