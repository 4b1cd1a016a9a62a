// Giving a layer another tuning: at once when the step counts match, after the
// dialog otherwise, with the notes kept or moved to the nearest pitches.

#include <gtest/gtest.h>

#include "sheet_edit_support.hpp"

namespace tavrin::test {
namespace {

namespace song = ostrel::song;

// The tunings are chosen by step count: "just" lists twelve ratios, as many as the default tuning
// has steps, while "quarter" has 24 and "fine" 53. The lead holds two notes of its own and one
// placement of a motif, so it can be seen which pitches a change rewrites.
constexpr std::string_view tuned_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n\n"
    "# Layers\n\n## lead\nbeep 0 1 1\nbeep 1 -7 1\nmotif riff 4 beep\n\n"
    "# Motifs\n\n## riff\n0 5 1\n\n# Sounds\n\n## beep\nsine 1\n\n"
    "# Tunings\n\n## just\n1 16/15 9/8 6/5 5/4 4/3 45/32 3/2 8/5 5/3 9/5 15/8\n\n## quarter\nequal 24\n\n"
    "## fine\nequal 53\n";

class TuningChange : public PublishedEditTest {
 protected:
  void SetUp() override { open(tuned_song); }
  // Reads the lead's own notes in order; the notes inside the placed motif aren't among them.
  std::vector<float> pitches(const edit_song::Song& read) {
    std::vector<float> found;
    for (const auto& note : notes_of(read, "lead")) found.push_back(note.pitch);
    return found;
  }
};

TEST_F(TuningChange, AsManyStepsApplyAtOnceAndKeepThePitchNumbers) {
  // Both tunings have twelve steps, so pitch 1 still means the second step and there is nothing to
  // ask.
  const edit_song::Song read = commit([&] { app.request_layer_tuning(0, "just"); });
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_EQ(layer_named(read, "lead").tuning, "just");
  EXPECT_EQ(pitches(read), (std::vector<float>{1, -7}));
}

TEST_F(TuningChange, OtherStepCountsWaitForTheDialogsAnswer) {
  const std::string before = published();
  app.request_layer_tuning(0, "quarter");
  EXPECT_EQ(app.pending_tuning, (PendingTuning{0, std::nullopt, "quarter", app.active_document_id, "tune", "lead"}));
  // Until the question is answered the published text stays untouched; only the pending request is
  // recorded, with the song and layer names beside the index.
  EXPECT_EQ(published(), before);

  edit_song::Song read = commit([&] { app.apply_tuning_change(0, "quarter", true); });
  // A step of "quarter" is half a default step, so the numbers double to sound the same: 1 becomes
  // 2 and -7 becomes -14.
  EXPECT_EQ(pitches(read), (std::vector<float>{2, -14}));
  EXPECT_EQ(layer_named(read, "lead").tuning, "quarter");
  EXPECT_EQ(layer_named(read, "lead").motifs.at(0).overrides.size(), 0u);
  // The motif keeps its pitch of 5 and its placement gains no overrides; remapping touches the
  // layer's own notes only.
  EXPECT_EQ(read.motifs.at("riff").at(0).pitch, 5.0f);
  open(tuned_song);
  // With false the numbers stay as they are, so the notes sound different under the new tuning.
  read = commit([&] { app.apply_tuning_change(0, "quarter", false); });
  EXPECT_EQ(pitches(read), (std::vector<float>{1, -7}));
  // Neither answer clears the question: the dialog does.
  EXPECT_TRUE(app.pending_tuning);
}

TEST_F(TuningChange, RemappedNotesGoToTheNearestPitchOfTheNewTuning) {
  struct Case {
    std::optional<std::string> to;
    float pitch, remapped;
  };
  // The new number is pitch * steps / 12, rounded: 24 * 53 / 12 = 106, and 31 * 53 / 12 = 136.9
  // gives 137. Half a step, 0.5, is a tie and goes down to 0. Pitches of 100 and -100 check that
  // large numbers aren't cut off.
  for (const Case& c : {Case{std::nullopt, 0.5f, 0}, Case{std::nullopt, 100, 100}, Case{std::nullopt, -100, -100},
                        Case{"fine", 24, 106}, Case{"fine", 31, 137}, Case{"fine", -31, -137},
                        Case{"quarter", 70, 140}, Case{"just", 0, 0}}) {
    open(tuned_song);
    commit([&] {
      app.sheet_set_pitch(0, 0, c.pitch);
      app.reserialize();
    });
    const edit_song::Song read = commit([&] { app.apply_tuning_change(0, c.to, true); });
    EXPECT_EQ(notes_of(read, "lead").at(0).pitch, c.remapped) << c.pitch;
  }
}

TEST_F(TuningChange, ALayerThatIsNotThereCountsTwelveStepsAndOnlyCommits) {
  const std::string before = published();
  app.doc.document.modified = false;
  // There is no layer 4, so it counts as having twelve steps and matches "just". The change goes
  // through at once without altering the text, yet the document is marked as modified.
  app.request_layer_tuning(4, "just");
  EXPECT_FALSE(app.pending_tuning);
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
  app.request_layer_tuning(4, "quarter");
  // The step counts differ here, so the question is asked even for the missing layer, with an
  // empty layer name.
  EXPECT_EQ(app.pending_tuning, (PendingTuning{4, std::nullopt, "quarter", app.active_document_id, "tune", ""}));

  app.doc.document.modified = false;
  // The lead already has the default tuning. Setting it again changes no text but marks the
  // document all the same.
  app.request_layer_tuning(0, std::nullopt);
  EXPECT_EQ(published(), before);
  EXPECT_TRUE(app.doc.document.modified);
}

TEST_F(TuningChange, StepsOfATuningNameAreTwelveUnlessTheModelHoldsIt) {
  EXPECT_EQ(app.tuning_steps(std::nullopt), 12u);
  // An unknown name gives the default count instead of an error.
  EXPECT_EQ(app.tuning_steps("missing"), 12u);
  EXPECT_EQ(app.tuning_steps("quarter"), 24u);
  EXPECT_EQ(app.tuning_steps("fine"), 53u);
}

TEST(NearestPitch, TheNearestWholePitchInLogFrequencyTiesGoingLower) {
  const song::Tuning twelve = song::Tuning::default_tuning();
  struct Case {
    float frequency, base, pitch;
  };
  // 1.0293022 is the ratio of half a step, so that frequency lies midway between 0 and 1 and goes
  // to 0. Zero, NaN or infinite frequencies and a base of zero give -72. A ratio of 256 is eight
  // octaves, 8 * 12 = 96, so valid results may lie beyond 72.
  for (const Case c : {Case{440, 440, 0}, Case{880, 440, 12}, Case{220, 440, -12}, Case{466, 440, 1},
                       Case{440.0f * 1.0293022f, 440, 0}, Case{0, 440, -72}, Case{NAN, 440, -72},
                       Case{440, 0, -72}, Case{INFINITY, 440, -72}, Case{440.0f * 256, 440, 96}}) {
    EXPECT_EQ(sheet_ops::nearest_pitch(twelve, c.frequency, c.base), c.pitch) << c.frequency << " " << c.base;
  }
  // Four times the base is two octaves, 2 * 53 = 106 steps.
  EXPECT_EQ(sheet_ops::nearest_pitch(song::Tuning::equal(53), 440.0f * 4, 440), 106);
  // A period that does not grow repeats its slots: every odd pitch sounds 660 Hz,
  // and the search keeps to -72 .. 72.
  EXPECT_EQ(sheet_ops::nearest_pitch(song::Tuning::from_ratios(1.0f, {1.0f, 1.5f}), 660, 440), -71);
}

}  // namespace
}  // namespace tavrin::test
