#include "tavrin/edit_song/text_writer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit_song_fixture.hpp"

namespace tavrin::edit_song::test {
namespace {

constexpr std::string_view two_songs =
    "# Songs\n\n## intro\n@tempo 100\n@layer lead\n@layer bass\n@layer lead\n\n## outro\n@layer pad\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1\nbeep 1 2 1 volume 0.5\n\n## bass\n@volume 0.8\nbeep 0 -12 4\n\n"
    "## pad\nbeep 0 7 8\n\n## spare\nbeep 2 3 1\n\n# Sounds\n\n## beep\nsine 1\n\n# Notes\nkept as is\n";

struct Edit {
  const char* name;
  std::function<void(Song&)> apply;
};

// The model's text as the section writer writes the whole document, layers and all.
std::string section_writer_text(const Song& model) { return model.build_document(false).serialize(); }

// Each edit is applied on top of the ones before it, with one writer throughout: the
// writer's text must stay the text the model writes afresh, which is the section
// writer's.
TEST(TextWriter, WritesTheTextOfTheModelAfterEveryKindOfEdit) {
  Song model = read(std::string(two_songs));
  const std::vector<Edit> edits = {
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
  TextWriter writer;
  for (const Edit& edit : edits) {
    edit.apply(model);
    EXPECT_EQ(writer.store(model), section_writer_text(model)) << "after " << edit.name;
    EXPECT_EQ(model.serialize(), section_writer_text(model)) << "after " << edit.name;
  }
}

TEST(TextWriter, LeavesImportedLayersOutAsTheModelsTextDoes) {
  Song model = read(std::string(two_songs));
  model.layer_origins["bass"] = "lib.track";
  TextWriter writer;
  const std::string text = writer.store(model);
  EXPECT_EQ(text, section_writer_text(model));
  EXPECT_EQ(model.serialize(), text);
  EXPECT_EQ(text.find("## bass"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::edit_song::test
