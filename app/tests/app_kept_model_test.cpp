#include "tavrin/app/kept_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_song_fixture.hpp"
#include "model_edits.hpp"

namespace tavrin::test {
namespace {

using edit_song::Song;

// Each edit is applied on top of the ones before it and each state is kept sharing
// the layers of the state before: every state kept gives back its model exactly,
// the earlier ones too, whatever the later edits did to the layers they share.
TEST(KeptModel, EveryStateGivesBackItsModelAfterEveryKindOfEdit) {
  Song model = edit_song::test::read(std::string(edit_song::test::layered_songs));
  const std::vector<edit_song::test::LayerEdit> edits = edit_song::test::layer_edits();
  std::vector<Song> models;
  std::vector<KeptModel> kept;
  for (const edit_song::test::LayerEdit& edit : edits) {
    edit.apply(model);
    kept.emplace_back(model, kept.empty() ? nullptr : &kept.back());
    models.push_back(model);
    EXPECT_EQ(kept.back().song(), model) << "after " << edit.name;
    EXPECT_TRUE(kept.back() == model) << "after " << edit.name;
  }
  for (std::size_t state = 0; state < kept.size(); ++state) {
    EXPECT_EQ(kept[state].song(), models[state]) << "state after " << edits[state].name;
    if (state > 0 && models[state] != models[state - 1]) {
      EXPECT_FALSE(kept[state - 1] == models[state]) << "state after " << edits[state].name;
    }
  }
}

TEST(KeptModel, AnEmptyOneIsTheDefaultModel) {
  EXPECT_EQ(KeptModel().song(), Song{});
  EXPECT_TRUE(KeptModel() == Song{});
  EXPECT_FALSE(KeptModel() == edit_song::test::read(std::string(edit_song::test::layered_songs)));
}

}  // namespace
}  // namespace tavrin::test
