// The sheet's geometry without a frame: bands and the pitch range, the fit, zoom and
// content sizes, lanes, strokes and hit tests, colours and note names.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ostrel/waveform.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/bands.hpp"
#include "tavrin/ui/sheet/colours.hpp"
#include "tavrin/ui/sheet/geometry.hpp"
#include "tavrin/ui/sheet/notes.hpp"
#include "tavrin/ui/sheet/view.hpp"

namespace tavrin::ui::sheet {
namespace {

using ostrel::song::Note;

// The divisor is the song length plus two beats: 1056 leaves 1000 px, and 1000 / (8 + 2) = 100. A
// length of 4 would give 166.7 and is held at 120; a length of 1000 would give about 1 and is held
// at 10.
TEST(SheetFit, PixelsPerBeatFitTheSongBetweenTenAndOneHundredTwenty) {
  struct Case {
    float width;
    float length;
    float expected;
  };
  // Usable width = width - 40 - 16.
  for (const Case& c : {Case{1056, 8, 100}, Case{1056, 98, 10}, Case{1056, 4, 120}, Case{1056, 1000, 10},
                       Case{356, 28, 10}, Case{656, 18, 30}}) {
    const auto zoom = fit_zoom({c.width, 500}, c.length, {-24, 24}, 1);
    ASSERT_TRUE(zoom.has_value()) << c.width;
    EXPECT_FLOAT_EQ(zoom->px_per_beat, c.expected) << c.width << " " << c.length;
  }
}

// Width and height must each leave more than nothing once the fixed margins are taken off. 56 - 40
// - 16 is 0, so there is no zoom yet; 57 by 44 leaves one pixel each way and is enough.
TEST(SheetFit, WaitsForAPanelWithRoom) {
  EXPECT_FALSE(fit_zoom({56, 500}, 8, {-24, 24}, 1).has_value());
  EXPECT_FALSE(fit_zoom({500, 43}, 8, {-24, 24}, 1).has_value());
  EXPECT_TRUE(fit_zoom({57, 44}, 8, {-24, 24}, 1).has_value());
}

// A gap counts as 1.5 semitones here, so three bands of 48 with two gaps need 3 * 48 + 2 * 1.5 =
// 147 semitones, and 500 / 147 = 3.401. Zero layers are fitted as one, which also avoids a height
// for no bands.
TEST(SheetFit, SemitoneHeightFitsBandsAndTheirGaps) {
  EXPECT_NEAR(LayerBands::semitone_height_to_fit(500, {-24, 24}, 1), 10.417f, 0.001f);
  EXPECT_NEAR(LayerBands::semitone_height_to_fit(500, {-24, 24}, 3), 3.401f, 0.001f);
  EXPECT_NEAR(LayerBands::semitone_height_to_fit(500, {-24, 24}, 0), 10.417f, 0.001f);
  // The fit clamps the height to 4 … 32.
  EXPECT_FLOAT_EQ(fit_zoom({1000, 500 + 43}, 8, {-24, 24}, 3)->px_per_semitone, 4.0f);
}

// The raw results are 600 and 80 for the factor 10, and 0.6 and 0.08 for 0.01. Each scale stops at
// its own limits, 4 to 400 px per beat and 2 to 40 px per semitone, which are wider than the
// limits of the fit.
TEST(SheetZoom, FactorsClampEachScaleOnItsOwn) {
  const ZoomAnchor anchor{{0, 0}, {800, 600}, std::nullopt};
  const auto in = zoom_about({60, 8}, 10.0f, anchor, {0, 0}, 48, 1, false);
  EXPECT_FLOAT_EQ(in.zoom.px_per_beat, 400.0f);
  EXPECT_FLOAT_EQ(in.zoom.px_per_semitone, 40.0f);
  const auto out = zoom_about({60, 8}, 0.01f, anchor, {0, 0}, 48, 1, false);
  EXPECT_FLOAT_EQ(out.zoom.px_per_beat, 4.0f);
  EXPECT_FLOAT_EQ(out.zoom.px_per_semitone, 2.0f);
  // With no factor pending, the first step is taken as it is; a later one multiplies it, so
  // zooming in by 1.25 and out by 0.8 cancels.
  EXPECT_FLOAT_EQ(compounded_factor(compounded_factor(std::nullopt, 1.25f), 0.8f), 1.25f * 0.8f);
}

TEST(SheetZoom, KeepsTheContentPointUnderTheAnchor) {
  // The anchor is in screen coordinates, so the panel's corner comes off first: (500, 300) lies at
  // (400, 250) in the panel. Keeping beat 9.33 and row 39.875 there needs a scroll of (760, 419)
  // at the doubled scales.
  const ZoomAnchor anchor{{100, 50}, {900, 650}, std::pair{500.0f, 300.0f}};
  const auto zoomed = zoom_about({60, 8}, 2.0f, anchor, {200, 100}, 48, 1, false);
  // Beat under the anchor before: (200 + 400 - 40) / 60; after, the same at 120 px.
  EXPECT_NEAR((zoomed.scroll.first + 400 - 40) / 120.0f, (200 + 400 - 40) / 60.0f, 1e-4f);
  // Pitch row under the anchor: (100 + 250 - 31) / 8 rows below the top.
  EXPECT_NEAR((zoomed.scroll.second + 250 - 31) / 16.0f, (100 + 250 - 31) / 8.0f, 1e-4f);
}

// Only x = 2000 is outside; y = 300 is within the panel but not at its centre, 350. The whole
// point is given up for the centre, since replacing x alone would leave a different vertical
// scroll.
TEST(SheetZoom, APointerOutsideThePanelZoomsAboutItsCentre) {
  const ZoomAnchor outside{{100, 50}, {900, 650}, std::pair{2000.0f, 300.0f}};
  const ZoomAnchor centred{{100, 50}, {900, 650}, std::nullopt};
  const auto a = zoom_about({60, 8}, 1.5f, outside, {300, 120}, 48, 1, false);
  const auto b = zoom_about({60, 8}, 1.5f, centred, {300, 120}, 48, 1, false);
  EXPECT_EQ(a.scroll, b.scroll);
}

TEST(SheetZoom, AnAnchorInTheGapBetweenBandsStaysAtItsDepthInTheGap) {
  // At 4 px per semitone bands are 192 high with gaps of 6; the anchor is 3 into the
  // first gap. At 8 px: bands 384, gaps 12, so 6 into it.
  const ZoomAnchor anchor{{0, 0}, {800, 1000}, std::pair{400.0f, 31.0f + 192.0f + 3.0f}};
  // The anchor starts 195 px below the top of the first band. Doubling the scale puts the same
  // place at 384 + 6 = 390, so the scroll has to become 195 to hold it under the pointer.
  const auto zoomed = zoom_about({60, 4}, 2.0f, anchor, {0, 0}, 48, 3, true);
  EXPECT_FLOAT_EQ(zoomed.scroll.second + 192.0f + 3.0f, 384.0f + 6.0f);
}

TEST(SheetBands, MapsPitchesToRowsAndBack) {
  const LayerBands bands = LayerBands::make(31, {-24, 24}, 8, 3, true);
  EXPECT_FLOAT_EQ(bands.band_height, 384.0f);
  // A layer past the last band is put into the last one, so 7 gives 2. Without stacking there is a
  // single band and each layer maps to 0, as the next check shows for layer 2.
  EXPECT_EQ(bands.band_of(7), 2u);
  EXPECT_EQ(LayerBands::make(31, {-24, 24}, 8, 3, false).band_of(2), 0u);
  EXPECT_EQ(bands.band_at(-1000), 0u);
  EXPECT_EQ(bands.band_at(1e9f), 2u);
  // Infinity has to be limited before it becomes an index, because converting a float that does
  // not fit an integer type is undefined in C++.
  EXPECT_EQ(bands.band_at(std::numeric_limits<float>::infinity()), 2u);
  for (std::size_t band = 0; band < 3; ++band) {
    for (const float pitch : {-24.0f, -3.5f, 0.0f, 24.0f}) {
      // The pitches 24 and -24 sit exactly on a band's edges. Both edges must count as part of
      // their own band, or the way back would read the pitch from the neighbouring band.
      EXPECT_FLOAT_EQ(bands.pitch_at(bands.pitch_y(band, pitch)), pitch) << band << " " << pitch;
    }
  }
  // In the gap below band 0 the pitch falls below the range.
  EXPECT_LT(bands.pitch_at(31 + 384 + 6), -24.0f);
}

// The gap is 12 px high at both scales, so its middle stays 6 px below the band: 390 goes to 774,
// not to the doubled 780. A point inside the band does scale, from 100 to 200.
TEST(SheetBands, MapYKeepsAGapPointInTheMiddleOfItsGap) {
  const LayerBands small = LayerBands::make(0, {-24, 24}, 8, 2, true);
  const LayerBands large = LayerBands::make(0, {-24, 24}, 16, 2, true);
  EXPECT_FLOAT_EQ(small.map_y(384 + 6, large), 768 + 6);
  EXPECT_FLOAT_EQ(small.map_y(100, large), 200);
}

TEST(SheetRange, GrowsByWholeOctavesWithinBounds) {
  struct Case {
    std::pair<float, float> fold;
    std::pair<float, float> shown;
  };
  // Each end grows on its own from -24 and 24 in steps of 12: 24 still fits, 24.1 needs 36, and
  // -25 needs -36. The growth stops at 144 either way, so even an infinite pitch gives a finite
  // range.
  for (const Case& c : {Case{{0, 0}, {-24, 24}}, Case{{0, 24}, {-24, 24}}, Case{{0, 24.1f}, {-24, 36}},
                       Case{{0, 30}, {-24, 36}}, Case{{-25, 0}, {-36, 24}}, Case{{-1e6f, 1e6f}, {-144, 144}},
                       Case{{0, std::numeric_limits<float>::infinity()}, {-24, 144}}}) {
    EXPECT_EQ(fitted_range(c.fold), c.shown) << c.fold.first << " " << c.fold.second;
  }
}

// The laid-out range reaches the lowest pitch a note is given, -47, in whole octaves
// below the fitted range; its top is the fitted range's.
TEST(SheetRange, ReachesDownToTheLowestPitchANoteIsGiven) {
  struct Case {
    std::pair<float, float> fold;
    std::pair<float, float> shown;
  };
  // A fold down to -50 already fits to -60, which is lower than -47 needs, so it is left as it is.
  // The bound of -144 holds here too.
  for (const Case& c : {Case{{0, 0}, {-48, 24}}, Case{{0, 30}, {-48, 36}}, Case{{-50, 0}, {-60, 24}},
                       Case{{-1e6f, 1e6f}, {-144, 144}}}) {
    EXPECT_EQ(displayed_range(c.fold), c.shown) << c.fold.first << " " << c.fold.second;
  }
}

TEST(SheetRange, FoldsSongMotifsAndPlacedMotifsButNotCurves) {
  App app{App::Bare{}};
  auto& model = app.model();
  model.layers.assign(1, ostrel::track::multisong::Layer("lead"));
  Note gliding = Note::flat("beep", 0, 20, 1);
  gliding.set_pitch_curve(ostrel::waveform::ramp_curve(12, false, false));
  model.layers[0].notes.push_back(gliding);
  // The glide climbs from 20 to 32, which would have raised the top to 36. The range stays at 24,
  // so only the note's own pitch is folded in.
  EXPECT_EQ(fitted_range(pitch_range(model)), (std::pair{-24.0f, 24.0f}));
  model.motifs["riff"] = {Note::flat("", 0, 20, 1)};
  ostrel::song::MotifInstance placed;
  placed.motif = "riff";
  placed.transpose = 12;
  model.layers[0].motifs.push_back(placed);
  // The 32 is the motif's pitch 20 plus the placement's transpose of 12, not the glide. The low
  // end is 0 although no note lies there, because the fold includes pitch 0.
  EXPECT_EQ(pitch_range(model), (std::pair{0.0f, 32.0f}));
  // A motif counts even with no placement, so its 40 takes the top to 48. The note whose pitch is
  // no number is passed over and must not spoil the fold for the others.
  model.motifs["unplaced"] = {Note::flat("", 0, 40, 1), Note::flat("", 0, std::nanf(""), 1)};
  EXPECT_EQ(fitted_range(pitch_range(model)), (std::pair{-24.0f, 48.0f}));
}

// The span is the largest of 16 beats, the song and the cursor, plus one panel width in beats but
// at least 8: 300 / 60 = 5 becomes 8, while 1200 / 60 = 20 stands. A cursor that is no number is
// ignored.
TEST(SheetContent, SpansTheSongACursorAndAPanelWidthAtMost) {
  EXPECT_DOUBLE_EQ(total_beats(4, 0, 300, 60), 16 + 8);
  EXPECT_DOUBLE_EQ(total_beats(4, 0, 1200, 60), 16 + 20);
  EXPECT_DOUBLE_EQ(total_beats(40, 50, 300, 60), 50 + 8);
  EXPECT_DOUBLE_EQ(total_beats(40, std::nanf(""), 300, 60), 40 + 8);
  // A note at beat 1e7 does not make the content millions of pixels wide.
  EXPECT_LE(total_beats(1e7f, 0, 300, 60) * 60 + 40, widest_content + 1);
  const auto [width, height] = content_size(24, 60, LayerBands::make(0, {-24, 24}, 8, 3, true), true);
  EXPECT_FLOAT_EQ(width, 24 * 60 + 40);
  EXPECT_FLOAT_EQ(height, 3 * 384 + 2 * 12 + 8 + 27 + 56);
}

TEST(SheetReveal, ScrollsANoteIntoViewWithAMargin) {
  const RevealView view{60, 24, LayerBands::make(0, {-24, 24}, 8, 1, false), {800, 400}, false};
  // Beats 20 … 21 lie right of a view at 0: scrolled so the end has 24 px to spare.
  const auto moved = reveal_scroll({0, std::pair{20.0f, 21.0f}, 0}, view, {0, 0});
  ASSERT_TRUE(moved.has_value());
  // The second term wins: 1260 + 40 + 24 - 800 = 524, against 1176 for the first. Taking the
  // smaller keeps the start of a note wider than the panel in view, instead of scrolling past it
  // to show the end.
  EXPECT_FLOAT_EQ(moved->first, std::min(20 * 60 + 40 - 64.0f, 21 * 60 + 40 + 24 - 800.0f));
  EXPECT_FALSE(reveal_scroll({0, std::pair{2.0f, 3.0f}, 20}, view, {0, 0}).has_value());
  // The middle is that of the area right of the 40 px margin, (840 - 40) / 2 = 400. Near the start
  // the result would be negative, 60 - 400, and is held at 0.
  EXPECT_FLOAT_EQ(centred_scroll_x(30, 60, 840), 30 * 60 - 400);
  EXPECT_FLOAT_EQ(centred_scroll_x(1, 60, 840), 0);
}

TEST(SheetNoteName, NamesFrequencies) {
  struct Case {
    float hz;
    const char* name;
  };
  // Zero and negative frequencies have no pitch and give a dash. A value that is no number does
  // not take that path and comes out as the lowest name in the table.
  for (const Case& c : {Case{0, "-"}, Case{-3, "-"}, Case{440, "A4"}, Case{27.5f, "A0"}, Case{261.63f, "C4"},
                       Case{8.1758f, "C-1"}, Case{std::nanf(""), "C-1"}}) {
    EXPECT_EQ(note_name(c.hz), c.name) << c.hz;
  }
  // These lie some 90 octaves above and 108 below A4. The exact name is left open; what counts is
  // that an extreme value still gives some text.
  EXPECT_FALSE(note_name(1e30f).empty());
  EXPECT_FALSE(note_name(1e-30f).empty());
}

// The exact colours are pinned, so a change to the hash or to the hue steps shows up here. The
// first two cases share a name and differ only in the number, which therefore takes part in the
// colour.
TEST(SheetColours, HashNamesToHues) {
  struct Case {
    draw::Rgba got;
    draw::Rgba expected;
  };
  for (const Case& c : {Case{draw::note_color(0, "piano"), {86, 134, 216, 255}},
                       Case{draw::note_color(1, "piano"), {216, 166, 86, 255}},
                       Case{draw::motif_color(""), {232, 234, 117, 255}}}) {
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_EQ(draw::fnv1a(""), 2166136261u);
}

// The thickness is 0.6 of a semitone shared among the lanes, at least 1.5 px: 8 * 0.6 / 3 = 1.6,
// while 4 gives 0.8 and is raised. Offsets are centred on the row. The width runs from 0.35 of the
// thickness when silent to all of it at volume 1, and a volume of 2 adds nothing.
TEST(SheetLanes, StrokesThinForLanesAndQuietNotes) {
  struct Case {
    float per_semitone;
    std::size_t lane;
    std::size_t lanes;
    float volume;
    float thickness;
    float offset;
    float width;
  };
  for (const Case& c : {Case{8, 0, 3, 1, 1.6f, -1.6f, 1.6f}, Case{8, 1, 3, 1, 1.6f, 0, 1.6f},
                       Case{8, 2, 3, 2, 1.6f, 1.6f, 1.6f}, Case{4, 0, 3, 1, 1.5f, -1.5f, 1.5f},
                       Case{10, 0, 1, 0, 6, 0, 6 * 0.35f}, Case{10, 0, 1, 0.5f, 6, 0, 6 * 0.675f}}) {
    const LaneStroke stroke = lane_stroke(c.per_semitone, c.lane, c.lanes, c.volume);
    EXPECT_NEAR(stroke.thickness, c.thickness, 1e-5f);
    EXPECT_NEAR(stroke.offset, c.offset, 1e-5f);
    EXPECT_NEAR(stroke.width, c.width, 1e-5f);
  }
}

// Each span is a start and an end, not a start and a duration as in the lane table further down.
std::vector<SheetNote> row_notes(std::initializer_list<std::pair<float, float>> spans, float pitch = 0) {
  std::vector<SheetNote> notes;
  for (const auto& [start, end] : spans) {
    SheetNote note;
    note.start = start;
    note.duration = end - start;
    note.pitch = pitch;
    notes.push_back(note);
  }
  return notes;
}

TEST(SheetLanes, OverlappingNotesShareALaneCount) {
  auto chain = row_notes({{0, 2}, {1, 3}, {2.5f, 4}});
  assign_stack_lanes(chain, false);
  // The third note starts at 2.5, after the first ended at 2, so it takes lane 0 again. It still
  // overlaps the second, which ties all three into one cluster with a common count of 2.
  EXPECT_EQ((std::vector<std::size_t>{chain[0].lane, chain[1].lane, chain[2].lane}), (std::vector<std::size_t>{0, 1, 0}));
  for (const auto& note : chain) EXPECT_EQ(note.lane_count, 2u);

  auto touching = row_notes({{0, 1}, {1, 2}});
  assign_stack_lanes(touching, false);
  for (const auto& note : touching) EXPECT_EQ((std::pair<std::size_t, std::size_t>(note.lane, note.lane_count)), (std::pair<std::size_t, std::size_t>(0, 1)));

  // Two layers' notes at one time and pitch: apart when stacked, side by side in one band.
  auto layers = row_notes({{0, 1}, {0, 1}});
  layers[1].band = 1;
  assign_stack_lanes(layers, true);
  EXPECT_EQ(layers[1].lane_count, 1u);
  assign_stack_lanes(layers, false);
  EXPECT_EQ((std::pair<std::size_t, std::size_t>(layers[0].lane, layers[1].lane)), (std::pair<std::size_t, std::size_t>(0, 1)));

  // Pitch 0.5 rounds to 1, -0.5 to -1.
  auto halves = row_notes({{0, 1}}, 0.5f);
  halves.push_back(row_notes({{0, 1}}, 1.0f)[0]);
  halves.push_back(row_notes({{0, 1}}, -0.5f)[0]);
  halves.push_back(row_notes({{0, 1}}, -1.0f)[0]);
  assign_stack_lanes(halves, false);
  // Halves must round away from zero: rounding them to even would leave the note at 1 alone on its
  // row, and rounding them upwards would leave the one at -1 alone.
  for (const auto& note : halves) EXPECT_EQ(note.lane_count, 2u);
}

// Lanes as a table: each case's notes on one pitch row, given as (start, duration) in
// list order, and the (lane, lane count) each gets.
TEST(SheetLanes, EachNoteTakesTheLowestFreeLaneOfItsCluster) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  using Lanes = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> notes;
    Lanes lanes;
  };
  // In the reuse case, lanes 1 and 2 are free by 2.5 while lane 0 is held until 3, so the late
  // notes take 1 and 2. In the next case lane 1 was freed first, at 1, but lane 0 is free too by
  // 2.5 and is taken first. A gap of 0.00005 beats touches; 0.0002 overlaps.
  const std::vector<Case> cases{
      {"identical notes each take a lane", {{0, 1}, {0, 1}, {0, 1}, {0, 1}}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
      {"a freed lane is reused", {{0, 3}, {0, 1}, {0, 2}, {2.5f, 2.5f}, {2.5f, 2.5f}},
       {{0, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 3}}},
      {"the lowest free lane wins over the first freed", {{0, 2}, {0, 1}, {0, 5}, {2.5f, 0.5f}, {2.5f, 0.5f}},
       {{0, 3}, {1, 3}, {2, 3}, {0, 3}, {1, 3}}},
      {"notes out of order are swept by start", {{2, 1}, {0, 2.5f}}, {{1, 2}, {0, 2}}},
      {"a tenth of a thousandth of a beat counts as touching", {{0, 1}, {0.99995f, 1}}, {{0, 1}, {0, 1}}},
      {"more than that overlaps", {{0, 1}, {0.9998f, 1}}, {{0, 2}, {1, 2}}},
      {"separate clusters count their own lanes", {{0, 1}, {0.5f, 1}, {3, 1}}, {{0, 2}, {1, 2}, {0, 1}}},
      {"minus zero starts before plus zero", {{0.0f, 1}, {-0.0f, 1}}, {{1, 2}, {0, 2}}},
      {"a note without end keeps its lane", {{0, inf}, {5, 1}, {9, 1}}, {{0, 2}, {1, 2}, {1, 2}}},
      {"a start that is no number takes a lane of its own", {{0, 1}, {nan, 1}, {0.5f, 0.1f}},
       {{0, 3}, {2, 3}, {1, 3}}},
      {"an end that is no number closes nothing", {{0, nan}, {0.5f, 1}}, {{0, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<SheetNote> notes;
    for (const auto& [start, duration] : c.notes) {
      SheetNote note;
      note.start = start;
      note.duration = duration;
      notes.push_back(note);
    }
    assign_stack_lanes(notes, false);
    Lanes lanes;
    for (const SheetNote& note : notes) lanes.emplace_back(note.lane, note.lane_count);
    EXPECT_EQ(lanes, c.lanes) << c.what;
  }
}

// A file may stack any number of notes on one another: past the lanes a note keeps
// count of, the last lane takes the rest, and every lane stays within the count.
TEST(SheetLanes, NotesPastTheCountOfLanesShareTheLast) {
  // The count is limited to 65535, so lanes run from 0 to 65534. Of the 65545 notes, the last
  // eleven share lane 65534.
  constexpr std::size_t most = std::numeric_limits<std::uint16_t>::max();
  std::vector<SheetNote> notes(most + 10);
  for (SheetNote& note : notes) note.duration = 1.0f;
  assign_stack_lanes(notes, false);
  EXPECT_EQ(notes.front().lane, 0u);
  EXPECT_EQ(notes[most - 2].lane, most - 2);
  // The assertion stops at the first wrong note, where an expectation could print tens of
  // thousands of failures.
  for (std::size_t k = most - 1; k < notes.size(); ++k) ASSERT_EQ(notes[k].lane, most - 1) << k;
  for (const SheetNote& note : notes) ASSERT_EQ(note.lane_count, most);
}

// The reach grows by 0.3 px for each pixel of semitone height: 4 px more add 1.2.
TEST(SheetHits, ToleranceGrowsWithTheZoom) {
  EXPECT_FLOAT_EQ(hit_tolerance(4), 6.2f);
  EXPECT_FLOAT_EQ(hit_tolerance(8), 7.4f);
}

TEST(SheetHits, DistanceToALine) {
  const std::vector<Point> line{{0, 0}, {10, 0}, {10, 10}};
  EXPECT_FLOAT_EQ(distance_to_polyline({5, 3}, line), 3);
  // The nearest point is the end of the line at (0, 0), giving 5. Measuring to the endless line
  // through the segment would wrongly give 3.
  EXPECT_FLOAT_EQ(distance_to_polyline({-4, 3}, line), 5);
  EXPECT_FLOAT_EQ(distance_to_polyline({13, 5}, line), 3);
  // A segment of no length is measured as a point, which must not divide by its zero length. A
  // single point makes no segment at all, so its distance is infinite and no tolerance reaches it.
  EXPECT_FLOAT_EQ(distance_to_polyline({3, 4}, std::vector<Point>{{0, 0}, {0, 0}}), 5);
  EXPECT_TRUE(std::isinf(distance_to_polyline({0, 0}, std::vector<Point>{{0, 0}})));
}

NoteGeometry flat_geometry(std::size_t note, float y) {
  NoteGeometry geometry;
  geometry.points = {{0, y}, {100, y}};
  geometry.note = note;
  // The bounds reach only 1 px from the line, less than the hit tolerance, so a hit test that uses
  // them must widen them first.
  geometry.bounds = {0, y - 1, 100, y + 1};
  geometry.end_x = 100;
  return geometry;
}

TEST(SheetHits, NearestNoteFirstThenDrawingOrder) {
  const std::vector<NoteGeometry> notes{flat_geometry(0, 10), flat_geometry(1, 14), flat_geometry(2, 12),
                                        flat_geometry(3, 100)};
  // At 4 px per semitone the reach is 6.2 px. The four notes are 3, 1, 1 and 87 px away, so the
  // last drops out and the tie keeps list order.
  const auto hits = notes_at(notes, {50, 13}, 4);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].note, 1u);  // 1 away, tied with note 2 and drawn first
  EXPECT_EQ(hits[1].note, 2u);
  EXPECT_EQ(hits[2].note, 0u);
  EXPECT_TRUE(notes_at(notes, {50, 10 + 6.3f}, 4).size() == 2);  // note 0 is 6.3 away, out of reach
}

TEST(SheetNoteLines, CurvedNotesFollowTheirPitchWithThirtyThreePoints) {
  const LayerBands bands = LayerBands::make(0, {-24, 24}, 8, 1, false);
  const SheetMapping mapping{bands, 40, 60};
  SheetNote note;
  note.start = 2;
  note.duration = 1;
  note.set_detail({.pitch_curve = ostrel::waveform::ramp_curve(2, false, false)});
  const NoteLayout layout = layout_note(note, mapping);
  // This has to stop the test on failure, since front and back of an empty list below would be
  // undefined.
  ASSERT_EQ(layout.points.size(), curve_points);
  EXPECT_FLOAT_EQ(layout.points.front().x, 160);
  EXPECT_FLOAT_EQ(layout.points.back().x, 220);
  EXPECT_FLOAT_EQ(layout.points.front().y, bands.pitch_y(0, 0));
  EXPECT_FLOAT_EQ(layout.points.back().y, bands.pitch_y(0, 2));
  // A two-point curve has only its end handles.
  EXPECT_EQ(curve_handles(note, layout, mapping).size(), 2u);
  // A sampled note is as long as its sample and cannot be resized.
  note.set_detail({.pitch_curve = note.pitch_curve(), .sample_beats = 3});
  const NoteGeometry geometry = note_geometry(note, layout_note(note, mapping), {});
  // The end comes from start 2 plus the sample's 3 beats, 340 px; the note's own duration of 1
  // would end it at 220.
  EXPECT_FLOAT_EQ(geometry.end_x, 40 + 5 * 60);
  EXPECT_FALSE(geometry.resizable);
}

TEST(SheetPointer, BeatsSnapUnlessShiftIsHeld) {
  const SheetMapping mapping{LayerBands::make(31, {-24, 24}, 8, 1, false), 140, 60};
  // 100 lies left of beat 0 at 140, and the negative result is held at 0.
  EXPECT_FLOAT_EQ(mapping.beat_at(100), 0);
  EXPECT_FLOAT_EQ(mapping.beat_at(170), 0.5f);
  // 0.6 / 0.25 is 2.4 steps, which rounds to 2 and gives 0.5. A step of 0 turns snapping off, as
  // there is nothing to divide by.
  EXPECT_FLOAT_EQ(snapped_beat(0.6f, 0.25f, false), 0.5f);
  EXPECT_FLOAT_EQ(snapped_beat(0.6f, 0.25f, true), 0.6f);
  EXPECT_FLOAT_EQ(snapped_beat(0.6f, 0, false), 0.6f);
  EXPECT_FLOAT_EQ(mapping.rounded_pitch_at(31 + 24 * 8 + 3), 0);
}

TEST(SheetVisible, LoopsRunOverTheScreenNotTheSong) {
  const SheetMapping mapping{LayerBands::make(0, {-24, 24}, 8, 1, false), 40, 60};
  // The song length of 1e9 beats must not set the size of the loop: pixels 600 to 1200 past beat 0
  // give beats 10 to 20. A song ending at 5 has none of them, so the span is empty.
  const WholeSpan beats = visible_beats(mapping, 40 + 600, 40 + 1200, 1e9, 0);
  EXPECT_EQ(std::pair(beats.first, beats.last), (std::pair<std::int64_t, std::int64_t>(10, 20)));
  EXPECT_TRUE(visible_beats(mapping, 40 + 600, 40 + 1200, 5, 0).empty());
  // 80 px cover ten rows, from 24 down to 14, and the span takes in one more at the bottom, 13. At
  // the top it stops at 24, the end of the range.
  const WholeSpan rows = visible_rows(mapping.bands, 0, {-24, 24}, 0, 80);
  EXPECT_EQ(std::pair(rows.first, rows.last), (std::pair<std::int64_t, std::int64_t>(13, 24)));
}

}  // namespace
}  // namespace tavrin::ui::sheet
