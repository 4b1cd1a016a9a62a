/*
 * Exercises edits to the document's library of sounds, waves, scales, tunings and motifs, and the
 * placing of motifs in layers. Library items are referred to by name from layers, placements,
 * harmonics and jump transitions, so a rename has to rewrite those references and a delete has to
 * report or clear them. Most tests start from the shared `two_songs` document, run an edit inside
 * `commit` and check the model it returns; tests that depend on free names or on missing items
 * open a small document of their own. The selection and `motif_subject` also hold names, and are
 * checked along with the model.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "published_edits.hpp"
#include "tavrin/app/default_sound.hpp"

namespace tavrin::test {
namespace {

namespace multisong = ostrel::track::multisong;

class Library : public PublishedEditTest {
 protected:
  void SetUp() override { open(two_songs); }
};

// Every jump of every song of the model, the current one first.
std::vector<multisong::Jump> all_jumps(const edit_song::Song& model) {
  // `other_songs` does not hold the current song, so its jumps are taken from the model itself and
  // no jump is counted twice.
  std::vector<multisong::Jump> jumps = model.jumps;
  for (const auto& [name, song] : model.other_songs) jumps.insert(jumps.end(), song.jumps.begin(), song.jumps.end());
  return jumps;
}

// An empty `status` means that the typed name is accepted without a message.
struct RenameCase {
  std::string typed;
  std::optional<std::string> status;
  std::string stored;  // the sound's name afterwards
};

TEST_F(Library, RenamedSoundNamesFollowTheNameRule) {
  // The cases run in order on one document, and the rows all rename `lead`. The row that really
  // changes the name must therefore stay last. Names are trimmed first, so three spaces count as
  // empty and `  buzz  ` is stored as `buzz`.
  const std::vector<RenameCase> cases = {
      {"lead bass", "A name needs at least one character and no spaces", "lead"},
      {"   ", "A name needs at least one character and no spaces", "lead"},
      {"pad", "That name is already taken", "lead"},
      {"lead", std::nullopt, "lead"},
      {"  buzz  ", std::nullopt, "buzz"},  // a wave's name is free for a sound
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.typed);
    app.status.reset();
    const auto model = commit([&] { app.rename_sound("lead", example.typed); });
    EXPECT_EQ(app.status, example.status);
    EXPECT_TRUE(model.sounds.contains(example.stored));
  }
  // After the last case the selection is on the sound under its new name.
  EXPECT_EQ(app.selection, (Selection{Selection::Sound{"buzz"}}));
}

TEST_F(Library, NamesTheFileWouldReadOtherwiseAreRefused) {
  // A note line starting "@x" reads as a directive, one starting "#x" as a section.
  for (const std::string name : {"@x", "#x"}) {
    app.status.reset();
    commit([&] { app.rename_sound("lead", name); });
    EXPECT_EQ(app.status, "A song file cannot hold that name") << name;
    // A refusal must leave no half-done rename, so the sound itself, a jump's transition and a
    // note are all checked for the old name.
    EXPECT_TRUE(app.model().sounds.contains("lead"));
    EXPECT_EQ(app.model().jumps.at(0).transition->sound, "lead");
    EXPECT_EQ(app.model().layers.at(0).notes.at(0).sound, "lead");
  }
  EXPECT_FALSE(app.live_has_unsaved_changes());
  // Names the lines hold as they are pass.
  EXPECT_TRUE(commit([&] { app.rename_sound("lead", "x::y"); }).sounds.contains("x::y"));
}

TEST_F(Library, RenamingAnUnknownItemChangesNothing) {
  // One commit covers three kinds of item, and if any of them changed something the document would
  // have unsaved changes.
  commit([&] {
    app.rename_sound("nothing", "other");
    app.rename_motif("nothing", "other");
    app.rename_tuning("nothing", "other");
  });
  EXPECT_FALSE(app.live_has_unsaved_changes());
  EXPECT_FALSE(app.status);
}

TEST_F(Library, SoundRenameReachesEverySongAndJumpTransition) {
  const auto model = commit([&] { app.rename_sound("lead", "lead2"); });
  EXPECT_TRUE(model.own_sounds.contains("lead2"));
  // A layer can name a sound in its notes, its motif placements and its subtrack placements. Both
  // lists are walked because a layer outside the current song may use the sound too.
  for (const auto* list : {&model.layers, &model.other_layers}) {
    for (const auto& layer : *list) {
      for (const auto& note : layer.notes) EXPECT_EQ(note.sound, "lead2") << layer.name;
      for (const auto& placement : layer.motifs) EXPECT_EQ(placement.sound, "lead2") << layer.name;
      for (const auto& placement : layer.subtracks) EXPECT_EQ(placement.sound, "lead2") << layer.name;
    }
  }
  const auto jumps = all_jumps(model);
  // The count guards the loop below, which would pass on an empty list without checking anything.
  ASSERT_EQ(jumps.size(), 2u);
  for (const auto& jump : jumps) EXPECT_EQ(jump.transition->sound, "lead2") << jump.target;
}

TEST_F(Library, ScaleRenameReachesAnotherSongsLayerAndTheSnapScales) {
  const auto model = commit([&] { app.rename_scale("minor", "dorian"); });
  // `Layer 3` is not in the current song. It refers to the scale in three ways: its own `scale`,
  // and the `snap` of its motif and of its subtrack, which all have to follow.
  const auto& other = layer_named(model, "Layer 3");
  EXPECT_EQ(other.scale, "dorian");
  EXPECT_EQ(other.motifs.at(0).snap, "dorian");
  EXPECT_EQ(other.subtracks.at(0).snap, "dorian");
  EXPECT_EQ(layer_named(model, "lead").scale, "dorian");
  EXPECT_EQ(app.selection, (Selection{Selection::Scale{"dorian"}}));
}

TEST_F(Library, TuningRenameReachesEveryLayerAndPlacement) {
  const auto model = commit([&] { app.rename_tuning("just", "pure"); });
  // One layer of the current song and one outside it, both with a motif placement that has a
  // tuning of its own beside the layer's.
  for (const std::string name : {"lead", "Layer 3"}) {
    const auto& layer = layer_named(model, name);
    EXPECT_EQ(layer.tuning, "pure") << name;
    EXPECT_EQ(layer.motifs.at(0).tuning, "pure") << name;
  }
  EXPECT_EQ(layer_named(model, "Layer 3").subtracks.at(0).tuning, "pure");
  EXPECT_TRUE(model.tunings.contains("pure"));
}

TEST_F(Library, WaveRenameReachesTheHarmonics) {
  const auto model = commit([&] { app.rename_wave("buzz", "glass"); });
  // Waves are named from inside a sound, here by the second harmonic of `lead`, and not from the
  // layers.
  EXPECT_EQ(model.sounds.at("lead").harmonics.at(1).wave, "glass");
  EXPECT_TRUE(model.waves.contains("glass"));
  EXPECT_FALSE(model.waves.contains("buzz"));
}

TEST_F(Library, MotifRenameReachesEveryLayerAndJumpTransition) {
  // This name is kept in the app and not in the model, so a rename has to update it separately.
  app.motif_subject = "riff";
  const auto model = commit([&] { app.rename_motif("riff", "hook"); });
  EXPECT_EQ(layer_named(model, "lead").motifs.at(0).motif, "hook");
  EXPECT_EQ(layer_named(model, "Layer 3").motifs.at(0).motif, "hook");
  for (const auto& jump : all_jumps(model)) EXPECT_EQ(jump.transition->motif, "hook");
  EXPECT_EQ(app.motif_subject, "hook");
  EXPECT_EQ(app.selection, (Selection{Selection::Motif{"hook"}}));
}

// The status is compared word for word, including the number of references it reports, and `check`
// then looks at the model left after the delete.
struct DeleteCase {
  std::string label;
  std::function<void(App&)> operation;
  std::string status;
  std::function<void(const edit_song::Song&)> check;
};

TEST_F(Library, DeletesReportWhatTheyLeaveOrClear) {
  // The kinds differ in what happens to their references. Notes keep the name of a deleted sound,
  // harmonics fall back to `sine`, scales and tunings are cleared, and a motif takes its
  // placements along. Deleting an unknown wave still reports, with a count of 0, and marks the
  // document as modified.
  const std::vector<DeleteCase> cases = {
      {"sound", [](App& app) { app.delete_sound("lead"); },
       "Deleted sound \"lead\" \u2014 7 notes and placements still use it",
       [](const edit_song::Song& model) {
         EXPECT_FALSE(model.sounds.contains("lead"));
         EXPECT_EQ(layer_named(model, "bass").notes.at(0).sound, "lead");
       }},
      {"unused sound", [](App& app) { app.delete_sound("pad"); }, "Deleted sound \"pad\"",
       [](const edit_song::Song& model) { EXPECT_FALSE(model.sounds.contains("pad")); }},
      {"wave", [](App& app) { app.delete_wave("buzz"); }, "Deleted wave \"buzz\" \u2014 1 harmonics fell back to sine",
       [](const edit_song::Song& model) { EXPECT_EQ(model.sounds.at("lead").harmonics.at(1).wave, "sine"); }},
      {"unknown wave", [](App& app) { app.delete_wave("none"); },
       "Deleted wave \"none\" \u2014 0 harmonics fell back to sine", [](const edit_song::Song&) {}},
      {"scale", [](App& app) { app.delete_scale("minor"); },
       "Deleted scale \"minor\" \u2014 5 layers no longer snap to it",
       [](const edit_song::Song& model) {
         const auto& layer = layer_named(model, "Layer 3");
         EXPECT_FALSE(layer.scale);
         EXPECT_FALSE(layer.motifs.at(0).snap);
         EXPECT_FALSE(layer.subtracks.at(0).snap);
       }},
      {"tuning", [](App& app) { app.delete_tuning("just"); },
       "Deleted tuning \"just\" \u2014 5 layers and placements fell back to the default",
       [](const edit_song::Song& model) {
         const auto& layer = layer_named(model, "Layer 3");
         EXPECT_FALSE(layer.tuning);
         EXPECT_FALSE(layer.motifs.at(0).tuning);
         EXPECT_FALSE(layer.subtracks.at(0).tuning);
       }},
      {"motif", [](App& app) { app.delete_motif("riff"); }, "Deleted motif \"riff\" and its 4 placements",
       [](const edit_song::Song& model) {
         EXPECT_TRUE(layer_named(model, "Layer 3").motifs.empty());
         // Both jumps survive; what goes is the whole transition, since it was built on the
         // deleted motif.
         for (const auto& jump : all_jumps(model)) EXPECT_FALSE(jump.transition);
         EXPECT_EQ(all_jumps(model).size(), 2u);
       }},
  };
  for (const auto& example : cases) {
    SCOPED_TRACE(example.label);
    // The document is opened anew for each case, because an earlier delete would change the counts
    // that a later status reports.
    open(two_songs);
    // One case alone deletes `pad`, so the others show that the selection is cleared even when the
    // selected item remains.
    app.selection.value = Selection::Sound{"pad"};
    app.motif_subject = "riff";
    const auto model = commit([&] { example.operation(app); });
    EXPECT_EQ(app.status, example.status);
    EXPECT_TRUE(app.selection.is_none());
    EXPECT_TRUE(app.doc.document.modified);
    example.check(model);
  }
}

TEST_F(Library, DeletingAMotifThatIsGoneDoesNothingAndSaysNothing) {
  open(two_songs);
  // The selection names the missing motif itself and must still stay. An unknown motif stops the
  // delete before it touches the selection, the subject or the document, unlike the unknown wave
  // above.
  app.selection.value = Selection::Motif{"none"};
  app.motif_subject = "riff";
  const std::string before = published();
  commit([&] { app.delete_motif("none"); });
  EXPECT_EQ(published(), before);
  EXPECT_FALSE(app.status);
  EXPECT_EQ(app.selection, (Selection{Selection::Motif{"none"}}));
  EXPECT_EQ(app.motif_subject, "riff");
  EXPECT_FALSE(app.doc.document.modified);
}

TEST_F(Library, AddsTakeTheFirstFreeNumberAndSelectTheItem) {
  // The numbers leave a gap at `sound2`, which the new sound must fill, while `motif1` and
  // `motif2` leave no gap, so the new motif becomes `motif3`.
  open("# Sounds\n\n## sound1\nsine 1\n\n## sound3\nsine 1\n\n# Motifs\n\n## motif1\n0 0 1\n\n## motif2\n0 0 1\n");
  auto model = commit([&] { app.add_sound(); });
  EXPECT_TRUE(model.sounds.contains("sound2"));
  EXPECT_EQ(model.sounds.at("sound2").harmonics, default_sound().harmonics);
  model = commit([&] { app.add_wave(); });
  // The second wave shows that the number moves on past a name made a moment before.
  model = commit([&] { app.add_wave(); });
  EXPECT_EQ(app.selection, (Selection{Selection::Wave{"wave2"}}));
  EXPECT_EQ(model.waves.at("wave1"), (std::vector<ostrel::song::WavePoint>{{0.0f, -1.0f}, {0.5f, 1.0f}}));
  model = commit([&] { app.add_scale(); });
  // A new scale has no slots and a new motif has no notes, whereas a new tuning starts as a copy
  // of the default one.
  EXPECT_TRUE(model.scales.at("scale1").slots.empty());
  model = commit([&] { app.add_tuning(); });
  EXPECT_EQ(model.tunings.at("tuning1"), ostrel::song::Tuning::default_tuning());
  model = commit([&] { app.add_motif(); });
  EXPECT_TRUE(model.motifs.at("motif3").empty());
  EXPECT_EQ(app.motif_subject, "motif3");
  EXPECT_EQ(app.selection, (Selection{Selection::Motif{"motif3"}}));
}

TEST_F(Library, DuplicatesTakeTheNextNumberFromTwoAndAreOwn) {
  scratch.write("kit.track", "# Sounds\n\n## snare\nnoise 1\n");
  // `bass_2` is already taken, so the copy of `bass` must become `bass_3`. `snare` comes from the
  // import and is not the document's own.
  open("@import kit.track\n\n# Sounds\n\n## bass\nsine 1\n\n## bass_2\nsaw 1\n");
  auto model = commit([&] { app.duplicate_sound("bass"); });
  EXPECT_EQ(model.sounds.at("bass_3"), model.sounds.at("bass"));
  model = commit([&] { app.duplicate_sound("snare"); });
  // Copying an imported sound makes an own sound that can be edited, and the original stays with
  // its import.
  EXPECT_TRUE(model.own_sounds.contains("snare_2"));
  EXPECT_FALSE(model.own_sounds.contains("snare"));
  EXPECT_EQ(app.selection, (Selection{Selection::Sound{"snare_2"}}));
  // There is nothing to copy under this name, so the selection stays on the last copy.
  commit([&] { app.duplicate_sound("nothing"); });
  EXPECT_EQ(app.selection, (Selection{Selection::Sound{"snare_2"}}));
}

TEST_F(Library, DefaultSoundIsTheFirstOrANewOwnDefault) {
  // `b` stands before `a` in the file, yet `a` is returned: the first sound is the first by name
  // and not by place.
  open("# Sounds\n\n## b\nsine 1\n\n## a\nsine 1\n");
  EXPECT_EQ(app.ensure_default_sound(), "a");
  EXPECT_EQ(app.model().sounds.size(), 2u);
  // With no sound in the document a new one called `default` has to be made.
  open("# Songs\n\n## tune\n@layer one\n\n# Layers\n\n## one\n");
  EXPECT_EQ(app.ensure_default_sound(), "default");
  EXPECT_TRUE(app.model().own_sounds.contains("default"));
  EXPECT_FALSE(app.live_has_unsaved_changes());  // the caller commits
}

TEST_F(Library, PlacingAMotifUsesTheChosenOrFirstMotif) {
  open("# Songs\n\n## tune\n@layer one\n\n# Layers\n\n## one\n\n# Motifs\n\n## b\n0 3 1\n\n## a\n0 0 1\n");
  // `riff` is not a motif of this document, which lets the test show that the selected name is
  // used without a check.
  app.selection.value = Selection::Motif{"riff"};
  auto model = commit([&] { app.add_motif_instance(0, -2.0f); });
  const auto& placed = model.layers.at(0).motifs.at(0);
  EXPECT_EQ(placed.motif, "riff");  // taken as selected, not looked up
  // The start of -2 is raised to 0, the earliest beat a placement can have.
  EXPECT_EQ(placed.start, 0.0f);
  EXPECT_EQ(placed.sound, "default");
  EXPECT_TRUE(model.own_sounds.contains("default"));
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(0)));
  // The placement above moved the selection to the new clip, so no motif is chosen any more. The
  // call falls back to the first by name, `a`, although `b` comes first in the file.
  model = commit([&] { app.add_motif_instance(0, 3.0f); });
  EXPECT_EQ(model.layers.at(0).motifs.at(1).motif, "a");
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(1)));
  // There is no layer 4, so nothing is placed and the selection stays on the last clip.
  commit([&] { app.place_motif_instance(4, "a", 1.0f, 0.0f); });
  EXPECT_EQ(app.selection, Selection::clip(0, ClipRef::motif_instance(1)));
  // A start that is not a number is stored as 0, while the transposition is kept as given.
  model = commit([&] { app.place_motif_instance(0, "b", std::nanf(""), 2.0f); });
  EXPECT_EQ(model.layers.at(0).motifs.at(2).start, 0.0f);
  EXPECT_EQ(model.layers.at(0).motifs.at(2).transpose, 2.0f);
}

TEST_F(Library, PlacingWithoutMotifsDoesNothing) {
  open("# Songs\n\n## tune\n@layer one\n\n# Layers\n\n## one\n");
  commit([&] { app.add_motif_instance(0, 1.0f); });
  EXPECT_FALSE(app.live_has_unsaved_changes());
  // With no motif to place, no default sound is made on the way either.
  EXPECT_TRUE(app.model().sounds.empty());
}

TEST_F(Library, DroppedMotifsStartAtTheDropPitch) {
  // The result is the drop pitch less the pitch of the motif's first note, rounded to a whole
  // number: 7.4 - 3 = 4.4 gives 4, and 7.5 - 3 = 4.5 gives 5. For an unknown motif the first note
  // counts as 0, so -2.5 gives -3.
  const std::vector<std::tuple<std::string, float, float>> cases = {
      {"riff", 7.4f, 4.0f},  // first note at 3
      {"riff", 7.5f, 5.0f},  // 4.5 rounds away from zero
      {"none", -2.5f, -3.0f},
      {"none", 2.4f, 2.0f},
  };
  for (const auto& [motif, pitch, expected] : cases) {
    EXPECT_EQ(app.motif_drop_transpose(motif, pitch), expected) << motif << " at " << pitch;
  }
}

}  // namespace
}  // namespace tavrin::test
