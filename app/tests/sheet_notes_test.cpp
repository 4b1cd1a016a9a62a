// The notes the sheet collects for each subject, with ghosts, alphas and overrides,
// the ties between legato notes, and the waveform's columns.

#include <gtest/gtest.h>

#include <cmath>

#include "ostrel/waveform.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/ties.hpp"
#include "tavrin/ui/sheet/waveform.hpp"

namespace tavrin::ui::sheet {
namespace {

using ostrel::song::MotifInstance;
using ostrel::song::Note;
using ostrel::song::NoteOverride;
using Layer = ostrel::track::multisong::Layer;

// The fixture starts from a bare app and its helpers fill the model by hand, so what
// collect_sheet_notes returns follows from what a test put in and from the app's subject,
// selection and hover state.
class SheetNotes : public ::testing::Test {
 protected:
  App app{App::Bare{}};

  // The reference points into the model's list of layers, so a test finishes with it before it
  // adds another layer, which may move those already there.
  Layer& layer(std::string name) {
    app.model().layers.emplace_back(std::move(name));
    return app.model().layers.back();
  }
  MotifInstance placement(std::string motif, float start = 0) {
    MotifInstance placed;
    placed.motif = std::move(motif);
    placed.start = start;
    return placed;
  }
};

TEST_F(SheetNotes, SongNotesCarryTheirLayerColourAndIndex) {
  // Note::flat takes the sound, start, pitch and length in that order: the second note starts at
  // beat 1 with pitch 4 and lasts 2 beats.
  layer("lead").notes = {Note::flat("piano", 0, 3, 1), Note::flat("piano", 1, 4, 2)};
  const auto notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 2u);
  // row() is the layer's index and note() the index in that layer's own list, which is how a shown
  // note leads back to the model.
  EXPECT_EQ(notes[1].row(), 0u);
  EXPECT_EQ(notes[1].note(), 1u);
  EXPECT_EQ(notes[1].duration, 2);
  EXPECT_EQ(notes[1].colour, draw::note_color(0, "piano"));
  EXPECT_TRUE(notes[1].editable);
}

// Curves and lyrics are held apart from the sheet's notes: each subject's notes still
// carry those of the notes they show, and a plain note carries none of it.
TEST_F(SheetNotes, CurvesAndLyricsReachTheSheetOfEverySubject) {
  Note sung = Note::flat("piano", 1, 5, 2);
  sung.set_pitch_curve(ostrel::waveform::ramp_curve(3, false, false));
  sung.set_volume_curve({{0, 1}, {1, 0.25f}});
  sung.set_text("la");
  const Note plain = Note::flat("piano", 0, 3, 1);
  const auto expect_carried = [&](const SheetNote& shown, const std::string& subject) {
    EXPECT_EQ(shown.pitch_curve(), sung.pitch_curve()) << subject;
    EXPECT_EQ(shown.volume_curve(), sung.volume_curve()) << subject;
    EXPECT_EQ(shown.text(), "la") << subject;
  };
  Layer& lead = layer("lead");
  lead.notes = {plain, sung};
  lead.motifs = {placement("riff", 8)};
  app.model().motifs["riff"] = {plain, sung};

  auto notes = collect_sheet_notes(app);
  // The two song notes come first, then the placement's two ghosts, so the sung note is at 1 and
  // its ghost at 3. A ghost keeps the pitch curve and the text but drops the volume curve.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_FALSE(notes[0].detail);
  EXPECT_TRUE(notes[0].pitch_curve().empty() && notes[0].volume_curve().empty() && notes[0].text().empty());
  expect_carried(notes[1], "the song");
  EXPECT_EQ(notes[3].pitch_curve(), sung.pitch_curve()) << "a ghost";
  EXPECT_EQ(notes[3].text(), "la") << "a ghost";
  EXPECT_TRUE(notes[3].volume_curve().empty()) << "a ghost";

  app.motif_subject = "riff";
  notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_FALSE(notes[0].detail);
  expect_carried(notes[1], "the motif");

  // The motif subject is cleared so that the placement is the one subject left. The list is then
  // the song's two notes, which lose the volume curve as ghosts do, followed by the motif's two,
  // which carry everything.
  app.motif_subject.reset();
  app.instance_subject = std::pair<std::size_t, std::size_t>{0, 0};
  notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[1].text(), "la") << "the song behind";
  EXPECT_TRUE(notes[1].volume_curve().empty()) << "the song behind";
  expect_carried(notes[3], "the placement");
}

TEST_F(SheetNotes, MutedAndUnsoloedLayersShowNothing) {
  layer("a").notes = {Note::flat("s", 0, 0, 1)};
  layer("b").notes = {Note::flat("s", 0, 0, 1)};
  app.model().layers[0].mute = true;
  auto notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].row(), 1u);
  app.model().layers[0].mute = false;
  app.model().layers[0].solo = true;
  notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].row(), 0u);
  // Mute wins over solo: layer 0 is soloed but muted, and layer 1 is shut out by the solo, so
  // nothing is left.
  app.model().layers[0].mute = true;
  EXPECT_TRUE(collect_sheet_notes(app).empty());
}

TEST_F(SheetNotes, LayersOutsideTheVisibleSetAreFaintAndReadOnly) {
  app.model().motifs["riff"] = {Note::flat("", 0, 0, 1)};
  for (const char* name : {"a", "b"}) {
    Layer& added = layer(name);
    added.notes = {Note::flat("s", 0, 0, 1)};
    added.motifs = {placement("riff")};
    ostrel::song::SubtrackInstance inner;
    // Both layers hold a subtrack of "a", even "a" itself. Six notes in all means three per layer,
    // so a subtrack shows its target's notes without unfolding the target's own placements and
    // subtracks again.
    inner.layer = "a";
    added.subtracks = {inner};
  }
  app.selected_tracks = {0};
  const auto notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 6u);
  // Within a layer the order is own note, motif ghost, subtrack ghost. Layer 0 is in the visible
  // set and gets 255, 210 and 160; layer 1 isn't and gets 55, 60 and 50, so there a motif ghost is
  // a little stronger than a note.
  const std::vector<std::uint8_t> alphas{notes[0].colour.a, notes[1].colour.a, notes[2].colour.a,
                                         notes[3].colour.a, notes[4].colour.a, notes[5].colour.a};
  EXPECT_EQ(alphas, (std::vector<std::uint8_t>{255, 210, 160, 55, 60, 50}));
  EXPECT_TRUE(notes[0].editable);
  EXPECT_FALSE(notes[3].editable);
  // A ghost isn't in the layer's note list, so its row is a marker instead of a layer index.
  EXPECT_EQ(notes[1].row(), unreachable);
}

TEST_F(SheetNotes, GhostsFollowTrimsSkipsAndMissingTargets) {
  app.model().motifs["riff"] = {Note::flat("", 0, 0, 1), Note::flat("", 1, 1, 1), Note::flat("", 2, 2, 1),
                                Note::flat("", 3, 3, 1)};
  Layer& lead = layer("lead");
  MotifInstance trimmed = placement("riff", 8);
  // The range starts at 2 and its second number is a length, not an end: of the notes at 0, 1, 2
  // and 3, the last two stay. They keep their distance from the placement's start, so the first is
  // shown at 8 + 2 = 10. The other placement and the subtrack name targets that don't exist and
  // add nothing.
  trimmed.trim = ostrel::song::TrimRange{2, 2};
  lead.motifs = {trimmed, placement("gone")};
  ostrel::song::SubtrackInstance nowhere;
  nowhere.layer = "nowhere";
  lead.subtracks = {nowhere};
  app.hovered_motif = "riff";
  const auto notes = collect_sheet_notes(app);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].start, 10);
  EXPECT_EQ(notes[1].pitch, 3);
  EXPECT_TRUE(notes[0].outline);
}

TEST_F(SheetNotes, AnOverrideGlideOfZeroFlattensTheNote) {
  Note gliding = Note::flat("", 1, 5, 2);
  gliding.set_pitch_curve(ostrel::waveform::ramp_curve(3, false, false));
  MotifInstance placed = placement("riff", 4);
  placed.transpose = 2;
  // The override's start replaces the note's own before the placement's is added, 4 + 0.5 = 4.5,
  // while transpose adds to the pitch, 5 + 2 = 7. A field left unset, such as the length, comes
  // from the note.
  NoteOverride change;
  change.index = 0;
  change.glide = 0.0f;
  change.start = 0.5f;
  change.text = "la";
  placed.overrides = {change};
  const ResolvedNote resolved = resolve_instance_note(PlacementView::of(placed), gliding, 0);
  EXPECT_TRUE(resolved.pitch_curve.empty());
  EXPECT_EQ(resolved.pitch, 7);
  EXPECT_EQ(resolved.start, 4.5f);
  EXPECT_EQ(resolved.duration, 2);
  EXPECT_EQ(resolved.text, "la");
  // Index 1 has no override, so the same note keeps its curve.
  EXPECT_FALSE(resolve_instance_note(PlacementView::of(placed), gliding, 1).pitch_curve.empty());
}

TEST_F(SheetNotes, AnEditedPlacementListsEveryNoteOverTheFaintSong) {
  app.model().motifs["riff"] = {Note::flat("", 0, 0, 1), Note::flat("", 1, 1, 1), Note::flat("", 2, 2, 1)};
  Layer& lead = layer("lead");
  lead.notes = {Note::flat("s", 0, 0, 1)};
  MotifInstance placed = placement("riff", 4);
  placed.trim = ostrel::song::TrimRange{1, 2};
  lead.motifs = {placed};
  app.instance_subject = std::pair<std::size_t, std::size_t>{0, 0};
  const auto notes = collect_sheet_notes(app);
  // One song note comes first, then all three motif notes. The trim starts at 1, so the first
  // motif note is outside it: still listed, but faint and read-only. The last one starts at 4 + 2
  // = 6.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].colour.a, 30);
  EXPECT_FALSE(notes[0].editable);
  EXPECT_EQ(notes[1].row(), sheet_ops::instance_row);
  EXPECT_EQ(notes[1].colour.a, 60);
  EXPECT_FALSE(notes[1].editable);
  EXPECT_TRUE(notes[2].editable);
  EXPECT_EQ(notes[3].start, 6);
}

TEST_F(SheetNotes, AnImportedMotifIsShownButNotEditable) {
  app.model().motifs["riff"] = {Note::flat("", 0, 0, 1)};
  app.motif_subject = "riff";
  EXPECT_TRUE(collect_sheet_notes(app)[0].editable);
  EXPECT_EQ(collect_sheet_notes(app)[0].row(), sheet_ops::motif_row);
  // An entry in motif_origins is enough to make the motif read-only; its notes are unchanged.
  app.model().motif_origins["riff"] = "lib.track";
  EXPECT_FALSE(collect_sheet_notes(app)[0].editable);
}

Note legato(std::string sound, float start, float length) {
  Note note = Note::flat(std::move(sound), start, 0, length);
  note.set_legato(true);
  return note;
}

TEST(SheetTies, ALegatoNoteTiesFromTheLatestEarlierEndOfItsSound) {
  std::vector<Layer> layers(1);
  // A tie is written as layer, source note, legato note. A gap doesn't prevent one: note 5 starts
  // at 5, almost two beats after note 3 ends.
  layers[0].notes = {Note::flat("a", 0, 0, 2), Note::flat("a", 1, 0, 1), Note::flat("b", 0, 0, 2.5f),
                     legato("a", 2.0005f, 1), legato("a", 0.5f, 1), legato("a", 5, 1)};
  const auto ties = find_ties(layers);
  // Notes 0 and 1 both end at 2: the later in the list wins; note 4 has nothing
  // before it; note 5 ties from note 3 (ends at 3.0005).
  EXPECT_EQ(ties, (std::vector<Tie>{{0, 1, 3}, {0, 3, 5}}));
}

TEST(SheetTies, AreFoundAgainOnlyWhenTheNotesChange) {
  std::vector<Layer> layers(1);
  layers[0].notes = {Note::flat("a", 0, 0, 1), legato("a", 1, 1)};
  TieCache cache;
  const auto* first = &cache.ties(layers);
  EXPECT_EQ(first->size(), 1u);
  layers[0].notes.edit()[1].start = 3;
  EXPECT_EQ(cache.ties(layers).size(), 1u);
  // At 0.5 the legato note starts before the first one ends at 1, so it has no earlier end to tie
  // from. At 3 it still had one, in spite of the gap.
  layers[0].notes.edit()[1].start = 0.5f;
  EXPECT_TRUE(cache.ties(layers).empty());
  // Back at beat 1 the times would fit again; now the different sound keeps the two apart.
  layers[0].notes.edit()[1].sound = "b";
  layers[0].notes.edit()[1].start = 1;
  EXPECT_TRUE(cache.ties(layers).empty());
}

TEST(SheetWaveform, ColumnsHoldTheLowestAndHighestSampleAndZero) {
  // Seven samples in three columns make two per column, so the seventh, -1, falls outside. The NaN
  // is passed over, and zero counts in each column, which is why the second column's low is 0 and
  // not 0.75.
  const std::vector<float> samples{0.5f, -0.25f, 0.75f, std::nanf(""), 0.2f, 0.1f, -1.0f};
  const auto columns = waveform_columns(samples, 3);
  EXPECT_EQ(columns, (std::vector<WaveColumn>{{-0.25f, 0.5f}, {0, 0.75f}, {0, 0.2f}}));
  EXPECT_EQ(waveform_columns(samples, 10)[9], (WaveColumn{0, 0}));
  WaveformCache cache;
  // Equal addresses show that the second call returned the stored columns. Another column count
  // for the same samples gets a result of its own.
  const auto* kept = &cache.columns(samples, 3);
  EXPECT_EQ(kept, &cache.columns(samples, 3));
  EXPECT_EQ(cache.columns(samples, 2).size(), 2u);
}

TEST(SheetWaveform, ALongListIsReadEvenlySpaced) {
  // A million samples in two columns: a rising ramp, so each column's highest sample
  // read lies near its end and the lowest near its start.
  std::vector<float> ramp(1'000'000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1e6f - 0.5f;
  const auto columns = waveform_columns(ramp, 2);
  // Neighbouring samples differ by a millionth, so a tolerance of a thousandth lets the reading
  // skip about a thousand samples at a column's edge, but not more.
  EXPECT_NEAR(columns[0].lo, -0.5f, 1e-3f);
  EXPECT_NEAR(columns[0].hi, 0.0f, 1e-3f);
  EXPECT_NEAR(columns[1].hi, 0.5f, 1e-3f);
}

TEST(SheetWaveform, TheFilesShownInTurnKeepTheirColumnsAndTheCacheStaysSmall) {
  // Two zones of different files drawn every frame: neither is read again.
  const std::vector<float> first(1000, 0.5f);
  const std::vector<float> second(3000, -0.5f);
  WaveformCache cache;
  // The addresses are kept to compare later: adding the second list must neither replace nor move
  // the first one's columns.
  const auto* first_columns = &cache.columns(first, 52);
  const auto* second_columns = &cache.columns(second, 52);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(&cache.columns(first, 52), first_columns);
    EXPECT_EQ(&cache.columns(second, 52), second_columns);
  }
  EXPECT_EQ(cache.size(), 2u);
  std::vector<std::vector<float>> others;
  // The forty lists have lengths from 100 to 139, so no two are alike and each asks for its own
  // entry, well over the limit of 16.
  for (int file = 0; file < 40; ++file) others.emplace_back(100 + file, 0.01f * static_cast<float>(file));
  for (const auto& other : others) cache.columns(other, 52);
  EXPECT_LE(cache.size(), 16u);
  EXPECT_EQ(cache.columns(first, 52)[0], (WaveColumn{0.0f, 0.5f})) << "a list pushed out is read afresh";
}

}  // namespace
}  // namespace tavrin::ui::sheet
