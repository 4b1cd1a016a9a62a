// The live model, its text, the undo history and the published text hold one copy
// of each layer's notes and of the text: opening a song and showing it copies
// neither, and an edit copies only the notes of the layer it changed.

#include <gtest/gtest.h>

#include <cstddef>

#include "app_fixture.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view two_layers =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n# Layers\n\n"
    "## lead\nbeep 0 0 1\nbeep 1 2 1\nbeep 2 4 1\n\n## bass\nbeep 0 -12 2\nbeep 2 -10 2\n\n"
    "# Sounds\n\n## beep\nsine 1\n";

class SharedNotes : public EditorTest {
 protected:
  fs::path song = scratch.write("songs/two.track", two_layers);

  void SetUp() override {
    io::load_path(app, song);
    frame();
    ASSERT_EQ(app.model().layers.size(), 2u);
  }

  // Whether the live layer holds the very notes of the layer kept in an undo state.
  bool shares_with_state(std::size_t layer, std::size_t state) {
    return app.model().layers.at(layer).notes.shares(app.history.entries().at(state).model.layers().at(layer)->notes);
  }
};

TEST_F(SharedNotes, ShowingTheOpenedSongCopiesNoNotes) {
  app.selection = Selection::clip(0, ClipRef::note(1));
  app.sheet_selection = {{0, 1}};
  for (int round = 0; round < 3; ++round) frame();
  EXPECT_TRUE(shares_with_state(0, 0));
  EXPECT_TRUE(shares_with_state(1, 0));
}

TEST_F(SharedNotes, AnEditCopiesTheNotesOfTheLayerItChangedAlone) {
  app.sheet_move_note_start(1, 0, -11.0f, 0.5f);
  app.reserialize();
  frame();
  ASSERT_EQ(app.history.entries().size(), 2u);
  EXPECT_TRUE(shares_with_state(0, 0));
  EXPECT_TRUE(shares_with_state(0, 1));
  EXPECT_FALSE(shares_with_state(1, 0));
  EXPECT_TRUE(shares_with_state(1, 1));
  EXPECT_EQ(app.history.entries().at(0).model.layers().at(1)->notes.at(0).start, 0.0f);

  gui.press_key(SDLK_z, {.ctrl = true});
  frame();
  EXPECT_EQ(app.model().layers.at(1).notes.at(0).start, 0.0f);
  EXPECT_EQ(app.model().layers.at(1).notes.at(0).pitch, -12.0f);
}

TEST_F(SharedNotes, TheTextIsHeldOnceByTheDocumentItsPublishedFormAndTheUndoHistory) {
  const auto held_once = [&] {
    const tamsel::SharedText& text = app.doc.shared_text();
    EXPECT_TRUE(app.history.current().text.shares(text));
    EXPECT_TRUE(app.doc.handle()->read().shares(text));
  };
  held_once();
  EXPECT_TRUE(app.doc.document.base_text.shares(app.doc.shared_text()));

  app.sheet_move_note_start(1, 0, -11.0f, 0.5f);
  app.reserialize();
  frame();
  ASSERT_EQ(app.history.entries().size(), 2u);
  held_once();
  EXPECT_NE(app.history.entries().at(0).text, app.doc.shared_text());
}

}  // namespace
}  // namespace tavrin::test
