#include "tavrin/app/kept_model.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit_song_fixture.hpp"

namespace tavrin::test {
namespace {

using edit_song::Song;

constexpr std::string_view kept_songs =
    "# Songs\n\n## intro\n@tempo 100\n@layer lead\n@layer bass\n@layer lead\n\n## outro\n@layer pad\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1 volume 0.5\n\n## bass\n@volume 0.8\nbeep 0 -12 4\n\n"
    "## pad\nbeep 0 7 8\n\n## spare\nbeep 2 3 1\n\n# Sounds\n\n## beep\nsine 1\n\n# Notes\nkept as is\n";

struct KeptEdit {
  const char* name;
  std::function<void(Song&)> apply;
};

// Each edit is applied on top of the ones before it and each state is kept sharing
// the layers of the state before: every state kept gives back its model exactly,
// the earlier ones too, whatever the later edits did to the layers they share.
TEST(KeptModel, EveryStateGivesBackItsModelAfterEveryKindOfEdit) {
  Song model = edit_song::test::read(std::string(kept_songs));
  const std::vector<KeptEdit> edits = {
      {"nothing", [](Song&) {}},
      {"a note's pitch", [](Song& song) { song.layers[0].notes[1].pitch = 5.0f; }},
      {"the tempo", [](Song& song) { song.bpm = 90.0f; }},
      {"a layer renamed", [](Song& song) { song.layers[1].name = "low"; }},
      {"two layers swapped", [](Song& song) { std::swap(song.layers[0], song.layers[1]); }},
      {"a layer given another's name", [](Song& song) { song.other_layers[0].name = song.layers[0].name; }},
      {"a layer removed", [](Song& song) { song.layers.erase(song.layers.begin()); }},
      {"a layer added", [](Song& song) { song.other_layers.emplace_back("fresh"); }},
      {"a song switched", [](Song& song) { song.switch_song("outro"); }},
      {"every layer gone", [](Song& song) {
         song.layers.clear();
         song.other_layers.clear();
       }},
      {"a layer back", [](Song& song) { song.other_layers.emplace_back("late"); }},
  };
  std::vector<Song> models;
  std::vector<KeptModel> kept;
  for (const KeptEdit& edit : edits) {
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
  EXPECT_FALSE(KeptModel() == edit_song::test::read(std::string(kept_songs)));
}

}  // namespace
}  // namespace tavrin::test
