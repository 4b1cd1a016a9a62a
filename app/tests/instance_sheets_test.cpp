// The sheet of a placement edited in place follows its placement when layers or
// placements move, and closes when the placement is gone.

#include <gtest/gtest.h>

#include "published_edits.hpp"

namespace tavrin::test {
namespace {

using Instance = SheetSubject::Instance;

// Layer 0 (drums) holds one plain note; layer 1 (piano) holds two placements of riff, index 0 at
// beat 0 and index 1 at beat 4. The different starts let a test tell which placement an index pair
// means after the indices have moved.
constexpr std::string_view two_placements =
    "# Songs\n\n## tune\n@layer drums\n@layer piano\n\n"
    "# Layers\n\n## drums\npiano 0 -12 1\n\n## piano\nmotif riff 0 piano\nmotif riff 4 piano\n\n"
    "# Motifs\n\n## riff\n0 2 1\n\n# Sounds\n\n## piano\nsine 1\n";

panels::PanelKind sheet_of(std::size_t layer, std::size_t placement) {
  return {panels::PanelKind::Sheet{SheetSubject{Instance{layer, placement}}}};
}

class InstanceSheets : public PublishedEditTest {
 protected:
  void SetUp() override {
    open(two_placements);
    // The sheet of the placement at beat 4 is open and current.
    app.panel_dock->focus_or_add(sheet_of(1, 1));
    app.active_sheet_subject = SheetSubject{Instance{1, 1}};
    app.enter_subject(app.active_sheet_subject);
    ASSERT_EQ(app.instance_subject, (std::pair<std::size_t, std::size_t>{1, 1}));
  }
  // Looks the placement up through the indices in instance_subject, so that must hold a value
  // before the call. The start beat stays with the placement while its indices shift, which makes
  // it the proof of identity.
  float edited_start() { return app.model().layers[app.instance_subject->first].motifs[app.instance_subject->second].start; }
};

// Removing index 0 moves the placement at beat 4 from (1, 1) to (1, 0). The dock entry, the edited
// pair and the active subject have to be renumbered together, or the sheet would point past the
// end of the layer's placements.
TEST_F(InstanceSheets, DeletingAnEarlierPlacementKeepsTheSheetOnItsOwn) {
  commit([&] { app.delete_clip(1, ClipRef::motif_instance(0)); });
  EXPECT_TRUE(app.panel_dock->holds(sheet_of(1, 0)));
  EXPECT_FALSE(app.panel_dock->holds(sheet_of(1, 1)));
  ASSERT_TRUE(app.instance_subject);
  EXPECT_FLOAT_EQ(edited_start(), 4.0f);
  EXPECT_EQ(app.active_sheet_subject, (SheetSubject{Instance{1, 0}}));
}

TEST_F(InstanceSheets, DeletingThePlacementClosesItsSheet) {
  commit([&] { app.delete_clip(1, ClipRef::motif_instance(1)); });
  EXPECT_FALSE(app.panel_dock->holds(sheet_of(1, 1)));
  EXPECT_FALSE(app.instance_subject);
  EXPECT_EQ(app.active_sheet_subject, SheetSubject{});
}

// Moving piano to the front turns (1, 1) into (0, 1) and makes drums layer 1. Deleting layer 1
// then leaves the pair alone, and deleting layer 0 takes the placement and its sheet away.
TEST_F(InstanceSheets, LayerMovesAndDeletionsCarryTheSheetAlong) {
  commit([&] { app.reorder_track(1, 0); });
  EXPECT_TRUE(app.panel_dock->holds(sheet_of(0, 1)));
  EXPECT_EQ(app.instance_subject, (std::pair<std::size_t, std::size_t>{0, 1}));
  EXPECT_FLOAT_EQ(edited_start(), 4.0f);
  commit([&] { app.delete_track(1); });
  EXPECT_TRUE(app.panel_dock->holds(sheet_of(0, 1)));
  commit([&] { app.delete_track(0); });
  EXPECT_FALSE(app.panel_dock->holds(sheet_of(0, 1)));
  EXPECT_FALSE(app.instance_subject);
}

// The placements go with their motif, so a sheet can close without its placement being deleted
// directly.
TEST_F(InstanceSheets, DeletingTheMotifClosesTheSheetsOfItsPlacements) {
  commit([&] { app.delete_motif("riff"); });
  EXPECT_FALSE(app.panel_dock->holds(sheet_of(1, 1)));
  EXPECT_FALSE(app.instance_subject);
}

}  // namespace
}  // namespace tavrin::test
