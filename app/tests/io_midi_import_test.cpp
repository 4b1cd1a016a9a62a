// Standard MIDI Files opened as new untitled documents; the file with four tracks
// was written by an independent MIDI writer.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app_fixture.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

const fs::path four_tracks = source_file("libs/ostrel/tests/fixtures/four_tracks.mid");

// A header chunk, then one track chunk of the events.
std::string midi_file(std::uint16_t division, std::string_view events) {
  // The length is given because the bytes contain zeros, at which a plain C string would end. The
  // twelve bytes are the chunk name, its length of 6, format 0 and a track count of 1; the
  // division follows as the last field of the header.
  std::string bytes("MThd\0\0\0\6\0\0\0\1", 12);
  // MIDI stores numbers with the high byte first: 480 becomes 0x01, 0xE0.
  bytes += static_cast<char>(division >> 8);
  bytes += static_cast<char>(division & 0xff);
  // A chunk length takes four bytes. Three are fixed at zero and the last holds the size, so
  // events may be at most 255 bytes long.
  bytes += std::string("MTrk\0\0\0", 7) + static_cast<char>(events.size());
  bytes += events;
  return bytes;
}

// Starts with a zero byte, so without the explicit length the view would be empty.
constexpr std::string_view end_of_track("\0\xff\x2f\0", 4);
const std::string one_note = std::string("\0\x90\x40\x64\x60\x80\x40\x40", 8) + std::string(end_of_track);

class MidiImport : public EditorTest {
 protected:
  std::vector<std::string> layer_names() const {
    std::vector<std::string> names;
    for (const auto& layer : app.model().layers) names.push_back(layer.name);
    return names;
  }
};

// An import has no path and counts as unsaved, because the .mid file cannot stand in for a saved
// song. The text it was made from is also the start of its undo history.
TEST_F(MidiImport, TheIndependentFileBecomesAnUntitledUnsavedDocumentOfItsTracks) {
  io::import_midi_path(app, four_tracks);
  EXPECT_EQ(app.status, "Imported four_tracks.mid \u2014 3 tempo events; the song keeps the first tempo, every note keeps its time");
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Lead", "Drums", "Strings"}));
  EXPECT_EQ(app.model().bpm, 120.0f);
  EXPECT_FALSE(app.doc.document.path);
  EXPECT_EQ(app.documents.size(), 1u) << "the untouched untitled tab is replaced";
  EXPECT_TRUE(app.live_has_unsaved_changes());
  EXPECT_TRUE(app.fit_request);
  EXPECT_TRUE(app.model().sounds.contains("piano")) << "std:instruments is resolved";
  EXPECT_EQ(app.model().imports.at(0).path, "std:instruments");

  // A copy taken before the undo; a reference would compare the layers with themselves.
  const auto layers = app.model().layers;
  app.undo();
  EXPECT_EQ(app.model().layers, layers) << "undo has nothing to go back to";
}

// With a song already open there is no untouched untitled tab to replace, so the import is added
// after it and becomes the active tab.
TEST_F(MidiImport, BesideAnOpenDocumentItGetsATabOfItsOwn) {
  io::load_path(app, scratch.write("song.track", small_song));
  io::import_midi_path(app, four_tracks);
  EXPECT_EQ(app.documents.size(), 2u);
  EXPECT_EQ(app.document_title(app.active_document), "untitled");
  EXPECT_EQ(app.document_title(0), "song.track");
}

TEST_F(MidiImport, UnusableFilesChangeNothingButTheStatus) {
  const fs::path fifo = scratch / "pipe.mid";
  // Opening a pipe that nobody writes to blocks the reader, so the import has to find out that it
  // is not a regular file without waiting on it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path file;
    std::string status;
  };
  // The read failures come first, then files that can be read but not used. In 0xE728 the top bit
  // is set, which in a MIDI header means SMPTE timing; 480 is a plain count of ticks per quarter
  // note.
  const std::vector<Case> cases{
      {scratch / "missing.mid", "MIDI read failed: No such file or directory"},
      {fifo, "MIDI read failed: not a regular file"},
      {scratch.write("smpte.mid", midi_file(0xE728, one_note)),
       "MIDI import failed: SMPTE timecode timing is not supported"},
      {scratch.write("silent.mid", midi_file(480, end_of_track)), "MIDI import failed: no notes found"},
  };
  for (const Case& c : cases) {
    io::import_midi_path(app, c.file);
    EXPECT_EQ(app.status, c.status) << c.file;
  }
  io::import_midi_path(app, scratch.write("text.mid", "not a midi file"));
  // Only the start is compared, since the rest of the message is the parser's own wording.
  EXPECT_TRUE(app.status->starts_with("MIDI import failed: could not parse MIDI data: ")) << *app.status;
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_FALSE(app.live_has_unsaved_changes()) << "no partial tab";
}

// The file lies in a subfolder of its own, so the remembered folder can only have come from the
// answer. Both extensions share one filter.
TEST_F(MidiImport, TheDialogOffersMidiFilesAndRemembersTheirFolder) {
  const fs::path file = scratch / "midi" / "tune.mid";
  fs::create_directories(file.parent_path());
  fs::copy_file(four_tracks, file);
  fake_zenity(file.string());
  io::import_midi_dialog(app);
  answer_dialog();
  EXPECT_NE(read_file(scratch / "zenity.args").find("--file-filter=MIDI | *.mid *.midi\n"), std::string::npos);
  EXPECT_EQ(app.dialog_dir, file.parent_path());
  EXPECT_TRUE(app.status->starts_with("Imported tune.mid")) << *app.status;
  EXPECT_EQ(app.model().layers.size(), 3u);
}

}  // namespace
}  // namespace tavrin::test
