// The current song exported as WAV, MP3 and stems, and packs of one item kind, each
// to a file picked in a (fake) save dialog and checked with independent readers.

#include <gtest/gtest.h>

#include "app_fixture.hpp"
#include "io_tools.hpp"
#include "ostrel/track/export.hpp"
#include "tavrin/io/exports.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

// Its last note ends at beat 8, four seconds at 120 beats per minute. Layers two
// and five are muted.
constexpr std::string_view five_layers =
    "# Songs\n\n## tune\n@tempo 120\n@length 8\n@layer lead\n@layer quiet\n@layer bass\n@layer drums/kit\n"
    "@layer spare\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 4 2 4\n\n## quiet\n@mute true\nbeep 0 5 1\n\n## bass\nbeep 0 -12 2\n\n"
    "## drums/kit\nbeep 2 7 0.5\n\n## spare\n@mute true\nbeep 4 0 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

// The song is written while the fixture is built, but out is only a path until SetUp makes the
// folder. Tests load the song themselves, since some need an untitled or a different document.
class Exports : public EditorTest {
 protected:
  fs::path song = scratch.write("songs/tune.track", five_layers);
  fs::path out = scratch / "out";

  void SetUp() override { fs::create_directories(out); }

  // Opens the song, then runs the command against a dialog that answers with the path.
  void export_with(const std::function<void()>& command, const fs::path& answer) {
    // The answer has to be in place before the command starts its dialog. The path arrives only in
    // answer_dialog, so status and files can be checked after that call and not sooner.
    fake_zenity(answer.string());
    command();
    answer_dialog();
  }
  // The arguments the fake dialog was started with, one to a line. Searches end in a newline so
  // that they match a whole argument and not just the start of a longer one.
  std::string zenity_arguments() { return read_file(scratch / "zenity.args"); }
};

// With csv=p=0 ffprobe prints bare values without a section name. It orders the fields its own
// way, so asking for channels,sample_rate still gives "44100,2", the rate first.
std::string probe(const fs::path& file, const std::string& entries) {
  return output_of({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0", file.string()});
}

TEST_F(Exports, TheAudioDialogProposesTheDocumentsStemAndOffersWavThenMp3) {
  // An empty answer with exit code 1 stands for a cancelled dialog. It serves both dialogs of this
  // test, because only their arguments matter here.
  fake_zenity("", 1);
  io::export_audio_dialog(app);
  answer_dialog();
  // An untitled document has no folder of its own, so the proposal falls back to the working
  // directory and the stem "untitled".
  EXPECT_NE(zenity_arguments().find("--filename=" + fs::current_path().string() + "/untitled.wav\n"),
            std::string::npos)
      << zenity_arguments();

  io::load_path(app, song);
  io::export_audio_dialog(app);
  answer_dialog();
  const std::string arguments = zenity_arguments();
  EXPECT_NE(arguments.find("--save\n"), std::string::npos);
  EXPECT_NE(arguments.find("--filename=" + (scratch / "songs" / "tune.wav").string() + "\n"), std::string::npos)
      << arguments;
  // Both filters are searched for as one string, which also fixes their order: WAV has to come
  // directly before MP3.
  EXPECT_NE(arguments.find("--file-filter=WAV | *.wav\n--file-filter=MP3 | *.mp3\n"), std::string::npos) << arguments;
  // The status is still the one load_path left, so neither opening nor cancelling the dialog wrote
  // over it.
  EXPECT_EQ(app.status, "Loaded tune.track") << "a cancelled dialog says nothing";
}

TEST_F(Exports, ANameWithoutExtensionGetsAStereoWavOfTheSongsLength) {
  io::load_path(app, song);
  export_with([&] { io::export_audio_dialog(app); }, out / "mix");
  EXPECT_EQ(app.status, "Exported mix.wav");
  EXPECT_EQ(app.dialog_dir, out);
  const fs::path wav = out / "mix.wav";
  ASSERT_TRUE(fs::exists(wav));
  EXPECT_EQ(output_of({"soxi", "-c", wav.string()}), "2\n");
  EXPECT_EQ(output_of({"soxi", "-r", wav.string()}), "44100\n");
  // Renders the same song directly, to have a length to compare the file with. The song's folder
  // is passed along as the base for relative paths.
  const auto mix = ostrel::track::song_export::render_song_stereo(app.model().build_document(true).sections, "tune",
                                                                  song.parent_path());
  ASSERT_TRUE(mix);
  // The rendered mix interleaves left and right, so half its size is the number of frames, which
  // is what soxi -s counts for a stereo file.
  EXPECT_EQ(output_of({"soxi", "-s", wav.string()}), std::to_string(mix->size() / 2) + "\n");
  EXPECT_NEAR(std::stod(output_of({"soxi", "-D", wav.string()})), 4.0, 0.05);
  EXPECT_NE(output_of({"soxi", "-e", wav.string()}).find("Floating Point"), std::string::npos);
  EXPECT_FALSE(app.live_has_unsaved_changes()) << "exporting changes nothing of the document";
}

// MP3 is recognised in any mix of upper and lower case. An extension that is neither format, such
// as .ogg, still gives float WAV data under the name as typed, so the codec is read from the
// content and not from the name.
TEST_F(Exports, TheExtensionPicksTheFormatAndTheNameStaysAsTyped) {
  io::load_path(app, song);
  struct Case {
    std::string name;
    std::string codec;
  };
  for (const Case& c : {Case{"mix.MP3", "mp3"}, Case{"mix.Mp3", "mp3"}, Case{"mix.ogg", "pcm_f32le"}}) {
    export_with([&] { io::export_audio_dialog(app); }, out / c.name);
    EXPECT_EQ(app.status, "Exported " + c.name);
    EXPECT_EQ(probe(out / c.name, "stream=codec_name,channels,sample_rate"), c.codec + ",44100,2\n") << c.name;
  }
}

// A target is refused on two grounds: it is a file open in a tab, or its name is that of a song
// document. Both are decided before anything is written, so the files on disk keep their text.
TEST_F(Exports, AFileOpenInATabOrASongDocumentIsNeverTheAudioTarget) {
  io::load_path(app, song);
  const std::string before = read_file(song);
  const fs::path other = scratch.write("other.track", small_song);
  const fs::path link = scratch / "link.wav";
  // The link ends in .wav and has another name than the song, so only following it to the file it
  // stands for shows that writing there would replace the open document.
  fs::create_symlink(song, link);
  struct Case {
    fs::path answer;
    std::string status;
  };
  // other.track exists but is not open, and OTHER.TRACK does not exist at all. The extension
  // alone, in either case, is enough to refuse them.
  for (const Case& c : {Case{song, "Export failed: tune.track is open in a tab \u2014 choose another file"},
                        Case{link, "Export failed: link.wav is open in a tab \u2014 choose another file"},
                        Case{other, "Export failed: other.track is a song document \u2014 choose another file name"},
                        Case{scratch / "OTHER.TRACK",
                             "Export failed: OTHER.TRACK is a song document \u2014 choose another file name"}}) {
    export_with([&] { io::export_audio_dialog(app); }, c.answer);
    EXPECT_EQ(app.status, c.status) << c.answer;
  }
  EXPECT_EQ(read_file(song), before);
  EXPECT_EQ(read_file(other), small_song);
  EXPECT_FALSE(fs::exists(scratch / "OTHER.TRACK"));
}

// The layer plays a sound the document never defines. The document still loads, and the fault
// shows only when the song is rendered; no file may be left behind then.
TEST_F(Exports, ARenderFailureIsReportedAndWritesNothing) {
  const fs::path broken = scratch.write("broken.track", "# Songs\n\n## s\n@layer a\n\n# Layers\n\n## a\nghost 0 0 1\n");
  io::load_path(app, broken);
  export_with([&] { io::export_audio_dialog(app); }, out / "mix.wav");
  EXPECT_EQ(app.status, "Export failed: could not render song: unknown sound 'ghost'");
  EXPECT_FALSE(fs::exists(out / "mix.wav"));
}

// Layers two and five are muted and get no file, yet the others keep the number of their place in
// the song: 01, 03, 04. The slash in drums/kit becomes a dash, since in a file name it would mean
// a subfolder.
TEST_F(Exports, StemsAreOneWavPerHeardLayerNumberedByItsPlace) {
  io::load_path(app, song);
  export_with([&] { io::export_stems_dialog(app); }, out / "stems");
  EXPECT_NE(zenity_arguments().find("--directory\n"), std::string::npos) << zenity_arguments();
  EXPECT_EQ(app.status, "Exported 3 stems to stems");
  EXPECT_EQ(app.dialog_dir, out / "stems");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out / "stems")) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"01 lead.wav", "03 bass.wav", "04 drums-kit.wav"}));
  for (const std::string& name : names) {
    EXPECT_EQ(probe(out / "stems" / name, "stream=channels,sample_rate"), "44100,2\n") << name;
  }
}

// The stem in conflict is the second to be written. That 01 lead.wav is missing afterwards shows
// that the targets are checked before the first stem goes out, so a refused export leaves no
// partial set.
TEST_F(Exports, AStemFileOpenInATabStopsTheStemExport) {
  fs::create_directories(out / "stems");
  const fs::path open_stem = scratch.write("out/stems/03 bass.wav", small_song);
  io::load_path(app, open_stem);
  // The song is loaded last to be the current document, the one exported, while the stem file
  // stays open in its own tab.
  io::load_path(app, song);
  export_with([&] { io::export_stems_dialog(app); }, out / "stems");
  EXPECT_EQ(app.status, "Stem export failed: 03 bass.wav is open in a tab \u2014 choose another file");
  EXPECT_EQ(read_file(open_stem), small_song);
  EXPECT_FALSE(fs::exists(out / "stems" / "01 lead.wav"));
}

// The pack's text is made before the dialog opens and has to reach the file unchanged. The answer
// "instruments" has no extension and gains .track, and the proposed name lies in the song's
// folder.
TEST_F(Exports, APackIsWrittenWholeWithTrackAddedAndNeverOverAnOpenDocument) {
  io::load_path(app, song);
  const std::string text = app.pack_track(Pack::Sounds);
  export_with([&] { io::export_pack(app, "sounds.track", text); }, out / "instruments");
  EXPECT_NE(zenity_arguments().find("--filename=" + (scratch / "songs" / "sounds.track").string() + "\n"),
            std::string::npos);
  EXPECT_NE(zenity_arguments().find("--file-filter=Track | *.track\n"), std::string::npos);
  EXPECT_EQ(app.status, "Exported instruments.track");
  EXPECT_EQ(read_file(out / "instruments.track"), text);
  EXPECT_NE(text.find("## beep"), std::string::npos);

  const std::string before = read_file(song);
  // The answer is now the open song itself. Packs are .track files by nature, so here the open tab
  // is the reason for refusing and not the extension.
  export_with([&] { io::export_pack(app, "sounds.track", app.pack_track(Pack::Waves)); }, song);
  EXPECT_EQ(app.status, "Export failed: tune.track is open in a tab \u2014 choose another file");
  EXPECT_EQ(read_file(song), before);
}

// The song defines no tunings, so the pack equals what an empty Song serializes to: a document
// that can be opened, not an empty file.
TEST_F(Exports, APackWithNothingOfItsKindIsStillTheDefaultDocument) {
  io::load_path(app, song);
  const std::string text = app.pack_track(Pack::Tunings);
  export_with([&] { io::export_pack(app, "tunings.track", text); }, out / "tunings.track");
  EXPECT_EQ(read_file(out / "tunings.track"), text);
  EXPECT_EQ(read_file(out / "tunings.track"), edit_song::Song{}.serialize());
}

TEST_F(Exports, ACancelledDialogWritesNothingAndKeepsTheRememberedFolder) {
  io::load_path(app, song);
  // The folder and the status get values that no command would set by itself, so a change made by
  // a cancelled dialog would show.
  app.dialog_dir = scratch / "remembered";
  app.set_status("before");
  fake_zenity("", 1);
  for (const auto& command : std::vector<std::function<void()>>{
           [&] { io::export_audio_dialog(app); }, [&] { io::export_stems_dialog(app); },
           [&] { io::export_pack(app, "waves.track", "text"); }}) {
    command();
    answer_dialog();
  }
  EXPECT_EQ(app.status, "before");
  EXPECT_EQ(app.dialog_dir, scratch / "remembered");
  EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(Exports, TheHeadlessDemoSkipsEveryDialog) {
  app.files->headless = true;
  for (const auto& command : std::vector<std::function<void()>>{
           [&] { io::export_audio_dialog(app); }, [&] { io::export_stems_dialog(app); },
           [&] { io::export_pack(app, "waves.track", "text"); }}) {
    // Cleared in each round, so that the message has to come from this command and not from the
    // one before.
    app.status.reset();
    command();
    EXPECT_EQ(app.status, "File dialogs are skipped in a headless demo");
    EXPECT_FALSE(app.file_dialog);
  }
}

}  // namespace
}  // namespace tavrin::test
