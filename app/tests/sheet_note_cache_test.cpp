// The sheet's notes kept from frame to frame: after every kind of change they are
// made of (an edit, an undo, another song, a zoom, the visible layers, the hovered
// motif, layer bands, the subject, a decoded sample) the sheet shows what a
// collection made then would show; a frame that changes none of them collects
// nothing; and only the notes the screen or an open box reaches are laid out.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app_fixture.hpp"
#include "brevik/panel.hpp"
#include "ostrel/record/wav_file.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/sheet.hpp"

namespace tavrin::ui::sheet {
namespace {

// Two songs; the first places a motif and plays a sampled sound whose file is
// decoded only when a case asks for it.
constexpr std::string_view two_songs =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n## other\n@tempo 90\n@layer alt\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 2 4 2\nsampled 5 2 1\nmotif riff 8 beep\n\n"
    "## bass\nbeep 0 0 3\nbeep 1 -5 1\n\n## alt\nbeep 3 7 1\nbeep 4 9 1\nbeep 6 11 1\n\n"
    "# Motifs\n\n## riff\n0 2 1\n1 4 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n## sampled\n@sample \"tone.wav\"\n";

// What the sheet shows of a note, lanes included.
auto shown(const SheetNote& note) {
  return std::tuple{note.row(),     note.note(),   note.band,  note.lane,     note.lane_count, note.pitch,
                    note.start,     note.duration, note.colour.r, note.colour.g, note.colour.b, note.colour.a,
                    note.volume,    note.editable, note.outline, note.sample_beats(), note.text()};
}

// Where a note is hit: its place and bounds.
using Placed = std::tuple<std::size_t, std::size_t, float, float, float, float>;
Placed placed(const NoteGeometry& geometry) {
  const Bounds& box = geometry.bounds;
  return {geometry.row, geometry.note, box.min_x, box.min_y, box.max_x, box.max_y};
}

class SheetNoteCache : public test::EditorTest {
 protected:
  CanvasPass pass;

  void SetUp() override {
    const auto frames = static_cast<std::size_t>(44100);
    ASSERT_TRUE(ostrel::record::write_float_wav(scratch / "tone.wav", std::vector<float>(frames, 0.25f), 1, 44100));
    io::load_path(app, scratch.write("song.track", std::string(two_songs)));
    app.fit_request = false;
    app.px_per_beat = 40.0f;
    app.px_per_semitone = 8.0f;
    sheet_frame();
  }

  void sheet_frame() {
    gui.frame([&] { brevik::fill_window("root", [&](const brevik::Rect& area) { pass = sheet_panel(app, area); }); });
  }
  std::uint64_t collections() const { return app.sheet_notes->collections(); }

  // The kept notes are those a collection made now gives, and the notes laid out
  // for the gestures are its editable ones where the current zoom puts them.
  void expect_as_collected_now(const std::string& after) {
    std::vector<SheetNote> fresh = collect_sheet_notes(app);
    assign_stack_lanes(fresh, pass.mapping.bands.stacked);
    const std::vector<const SheetNote*> kept = app.sheet_notes->in_order();
    ASSERT_EQ(kept.size(), fresh.size()) << after;
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(shown(*kept[i]), shown(fresh[i])) << after << ", note " << i;
    std::vector<Placed> expected;
    for (const SheetNote& note : fresh) {
      if (note.editable) expected.push_back(placed(note_geometry(note, layout_note(note, pass.mapping), {})));
    }
    std::vector<Placed> laid_out;
    for (const NoteGeometry& geometry : pass.notes) laid_out.push_back(placed(geometry));
    std::ranges::sort(expected);
    std::ranges::sort(laid_out);
    EXPECT_EQ(laid_out, expected) << after;
  }
};

struct Change {
  std::string name;
  std::function<void(App&)> before;  // made and shown a frame before the change, when given
  std::function<void(App&)> change;
  bool collects = true;
};

TEST_F(SheetNoteCache, TheNotesFollowEveryChangeTheyAreMadeOf) {
  const std::vector<Change> changes = {
      {"an edit", {}, [](App& app) {
         app.sheet_set_pitch(0, 1, 9.0f);
         app.reserialize();
       }},
      {"an undo",
       [](App& app) {
         app.begin_undo_frame();
         app.sheet_set_start(1, 0, 6.0f);
         app.reserialize();
         app.commit_undo_frame(false);
       },
       [](App& app) { app.undo(); }},
      {"a song switch", {}, [](App& app) { app.switch_song("other"); }},
      {"a switch back", {}, [](App& app) { app.switch_song("tune"); }},
      {"a zoom", {}, [](App& app) { app.px_per_beat = 55.0f; }, false},
      {"the visible layers", {}, [](App& app) { app.selected_tracks = {1}; }},
      {"all layers visible again", {}, [](App& app) { app.selected_tracks.clear(); }},
      {"the hovered motif", {}, [](App& app) { app.hovered_motif = "riff"; }},
      {"a band for each layer", {}, [](App& app) { app.layer_rows = true; }},
      {"a decoded sample", {}, [this](App& app) {
         EXPECT_FALSE(app.load_audio_for_waveform(scratch / "tone.wav", std::nullopt));
       }},
      {"the motif as subject", {}, [](App& app) { app.motif_subject = "riff"; }},
      {"the song as subject", {}, [](App& app) { app.motif_subject.reset(); }},
  };
  for (const Change& step : changes) {
    if (step.before) {
      step.before(app);
      sheet_frame();
    }
    const std::uint64_t collected = collections();
    step.change(app);
    sheet_frame();
    expect_as_collected_now(step.name);
    EXPECT_EQ(collections(), collected + (step.collects ? 1 : 0)) << step.name;
  }
}

// An edit collects again only what it changed: the own notes of the layer it edited,
// or the ghosts of its placements; lanes stay as a collection of everything gives them.
TEST_F(SheetNoteCache, AnEditCollectsAgainOnlyWhatItChangedOfItsLayer) {
  struct Edit {
    std::string name;
    std::function<void(App&)> change;
    std::uint64_t lists;
  };
  const std::vector<Edit> edits = {
      {"a bass note onto the lead's row", [](App& app) { app.sheet_set_pitch(1, 1, 4.0f); }, 1},
      {"a lead note over it", [](App& app) { app.sheet_set_start(0, 1, 0.5f); }, 1},
      {"the placement moved", [](App& app) { app.model().layers[0].motifs[0].start = 0.5f; }, 1},
      {"a note of each layer",
       [](App& app) {
         app.sheet_set_pitch(0, 0, 2.0f);
         app.sheet_set_pitch(1, 0, 2.0f);
       },
       2},
  };
  for (const Edit& edit : edits) {
    const std::uint64_t collected = app.sheet_notes->lists_collected();
    app.begin_undo_frame();
    edit.change(app);
    ASSERT_TRUE(app.reserialize()) << edit.name;
    app.commit_undo_frame(false);
    sheet_frame();
    expect_as_collected_now(edit.name);
    EXPECT_EQ(app.sheet_notes->lists_collected(), collected + edit.lists) << edit.name;
  }
  const std::uint64_t collected = app.sheet_notes->lists_collected();
  app.undo();
  sheet_frame();
  expect_as_collected_now("the undo of the last edit");
  EXPECT_EQ(app.sheet_notes->lists_collected(), collected + 2) << "the undo of the last edit";
}

// A file opened as File > Open opens it: its tab is made on a thread of its own, and
// the sheet's notes with it, so the frame that first shows the tab collects nothing
// unless the sheet shows the tab otherwise than a fresh tab by then.
TEST_F(SheetNoteCache, ATabMadeOnItsOwnThreadBringsItsNotesCollected) {
  app.tab_sheet = NoteCache::of_tab;
  struct Case {
    std::string name;
    std::function<void(App&)> while_read;  // after the open started, before the tab is shown
    bool collects;
  };
  const std::vector<Case> cases = {
      {"as a fresh tab shows", [](App&) {}, false},
      {"a band for each layer all along", [](App&) {}, false},
      {"the bands toggled while it was read", [](App& app) { app.layer_rows = !app.layer_rows; }, true},
      {"a motif hovered when it is shown", [](App& app) { app.hovered_motif = "riff"; }, true},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const Case& step = cases[index];
    app.layer_rows = index > 0;
    app.hovered_motif.reset();
    io::start_open(app, scratch.write("opened" + std::to_string(index) + ".track", std::string(two_songs)));
    step.while_read(app);
    for (int round = 0; round < 2000 && !app.files->opening.front().reading.done(); ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    io::poll_opens(app);
    ASSERT_FALSE(io::opening(app)) << step.name << ": the file was not read";
    const std::uint64_t collected = collections();
    sheet_frame();
    expect_as_collected_now(step.name);
    EXPECT_EQ(collections(), collected + (step.collects ? 1 : 0)) << step.name;
  }
}

// A sampled note keeps its recording and, once it is decoded, is drawn and hit as
// long as the recording plays, while a plain note keeps its own length.
TEST_F(SheetNoteCache, ASampledNoteIsAsLongAsItsDecodedRecording) {
  const auto kept_note = [&](std::size_t row, std::size_t index) -> const SheetNote& {
    const std::vector<const SheetNote*> kept = app.sheet_notes->in_order();
    const auto found = std::ranges::find_if(kept, [&](const SheetNote* note) {
      return note->row() == row && note->note() == index;
    });
    EXPECT_NE(found, kept.end());
    return **found;
  };
  const std::optional<std::string> file = app.sample_note_file("sampled", 2.0f);
  ASSERT_TRUE(file);
  EXPECT_EQ(kept_note(0, 2).sample_file(), file);
  EXPECT_FALSE(kept_note(0, 2).sample_beats()) << "not decoded yet";
  EXPECT_FLOAT_EQ(kept_note(0, 2).length(), 1.0f);

  EXPECT_FALSE(app.load_audio_for_waveform(scratch / "tone.wav", std::nullopt));
  sheet_frame();
  const std::optional<float> beats = app.sample_note_beats("sampled", 2.0f);
  ASSERT_TRUE(beats);
  EXPECT_NE(*beats, 1.0f);
  const SheetNote& sampled = kept_note(0, 2);
  EXPECT_EQ(sampled.sample_file(), file);
  EXPECT_EQ(sampled.sample_beats(), beats);
  EXPECT_FLOAT_EQ(sampled.length(), *beats);
  const NoteGeometry geometry = note_geometry(sampled, layout_note(sampled, pass.mapping), {});
  EXPECT_FLOAT_EQ(geometry.end_x, pass.mapping.x(5.0f + *beats));
  EXPECT_FALSE(geometry.resizable);
  EXPECT_FALSE(kept_note(0, 1).sample_file());
  EXPECT_FLOAT_EQ(kept_note(0, 1).length(), 2.0f);
}

TEST_F(SheetNoteCache, AFrameThatChangesNothingCollectsNothing) {
  const std::uint64_t collected = collections();
  for (int frame = 0; frame < 5; ++frame) {
    app.play_position = static_cast<float>(frame);
    app.sheet_scroll.first = 10.0f * static_cast<float>(frame);
    gui.move_pointer({300.0f + 20.0f * static_cast<float>(frame), 200.0f});
    sheet_frame();
  }
  EXPECT_EQ(collections(), collected);
  expect_as_collected_now("frames with nothing changed");
}

// A song far longer than the screen: only the notes near the screen are laid out,
// a note beyond it is hit once scrolled to, and a box dragged past the screen's edge
// takes the notes under it there.
TEST_F(SheetNoteCache, OnlyNotesTheScreenOrTheBoxReachesAreLaidOut) {
  auto& lead = app.model().layers[0].notes;
  lead.clear();
  for (int beat = 0; beat < 2000; ++beat) lead.push_back(ostrel::song::Note::flat("beep", float(beat), 0, 0.5f));
  app.reserialize();
  sheet_frame();
  const std::size_t bass_notes = app.model().layers[1].notes.size();
  const float screen_beats = (pass.visible.max.x - pass.mapping.x0) / app.px_per_beat;
  EXPECT_LT(pass.notes.size(), static_cast<std::size_t>(screen_beats) + bass_notes + 4);
  EXPECT_GT(pass.notes.size(), static_cast<std::size_t>(screen_beats) - 4);

  app.sheet_scroll.first = 1500.0f * app.px_per_beat;
  sheet_frame();
  const ImVec2 far{pass.mapping.x(1500.25f), pass.mapping.pitch_y(0, 0)};
  const auto hits = pass.notes_at({far.x, far.y});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().note, 1500u);

  // From the middle of the screen leftwards past its edge, over the notes off screen.
  const float row = pass.mapping.pitch_y(0, 0);
  const ImVec2 from{(pass.visible.min.x + pass.visible.max.x) / 2.0f, row - 10.0f};
  gui.move_pointer(from);
  sheet_frame();
  gui.set_button(ImGuiMouseButton_Left, true);
  sheet_frame();
  const ImVec2 past{pass.visible.min.x - 30.0f * app.px_per_beat, row + 10.0f};
  for (int step = 1; step <= 4; ++step) {
    gui.move_pointer({from.x + (past.x - from.x) * float(step) / 4.0f, from.y + (past.y - from.y) * float(step) / 4.0f});
    sheet_frame();
  }
  gui.set_button(ImGuiMouseButton_Left, false);
  sheet_frame();
  const float first_beat = pass.mapping.beat_at(past.x);
  const float last_beat = pass.mapping.beat_at(from.x);
  std::size_t boxed = 0;
  for (int beat = 0; beat < 2000; ++beat) {
    const bool under = beat + 0.5f >= first_beat && beat <= last_beat;
    EXPECT_EQ(app.sheet_selection.contains({0, std::size_t(beat)}), under) << "beat " << beat;
    boxed += under ? 1 : 0;
  }
  EXPECT_GT(boxed, 40u) << "the box reached no note off screen";
}

// The notes reaching a span of beats are those whose drawn span meets it, in
// collected order, whether a layer's notes come in order of their start (the lead),
// out of it, or reach back before their start (the bass, with a negative length).
TEST_F(SheetNoteCache, TheNotesReachingASpanAreThoseThatMeetIt) {
  auto& bass = app.model().layers[1].notes;
  bass.clear();
  for (const auto& [start, length] : std::vector<std::pair<float, float>>{{6, 1}, {0, 9}, {3, -2}, {2, 0.5f}, {7, 0}}) {
    bass.push_back(ostrel::song::Note::flat("beep", start, 0, length));
  }
  app.reserialize();
  sheet_frame();
  const std::vector<const SheetNote*> all = app.sheet_notes->in_order();
  for (const auto& [first, last] : std::vector<std::pair<double, double>>{
           {0, 0}, {0.5, 1.5}, {1.2, 1.4}, {2.6, 2.9}, {3.5, 5.5}, {7, 7}, {8.5, 9}, {9.5, 20}, {-5, -1}, {-1e9, 1e9}}) {
    std::vector<const SheetNote*> meeting;
    for (const SheetNote* note : all) {
      const float end = note->start + note->length();
      if (std::max(note->start, end) >= first && std::min(note->start, end) <= last) meeting.push_back(note);
    }
    const auto reached = app.sheet_notes->reaching(first, last);
    EXPECT_EQ(std::vector<const SheetNote*>(reached.begin(), reached.end()), meeting) << first << " to " << last;
  }
}

}  // namespace
}  // namespace tavrin::ui::sheet
