#include "tavrin/edit_song/text_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_song_fixture.hpp"
#include "model_edits.hpp"

namespace tavrin::edit_song::test {
namespace {

// The model's text as the section writer writes the whole document, layers and all.
std::string section_writer_text(const Song& model) { return model.build_document(false).serialize(); }

// Each edit is applied on top of the ones before it, with one writer throughout: the
// writer's text must stay the text the model writes afresh, which is the section
// writer's.
TEST(TextWriter, WritesTheTextOfTheModelAfterEveryKindOfEdit) {
  Song model = read(std::string(layered_songs));
  const std::vector<LayerEdit> edits = layer_edits();
  TextWriter writer;
  for (const LayerEdit& edit : edits) {
    edit.apply(model);
    EXPECT_EQ(writer.store(model), section_writer_text(model)) << "after " << edit.name;
    EXPECT_EQ(model.serialize(), section_writer_text(model)) << "after " << edit.name;
  }
}

TEST(TextWriter, LeavesImportedLayersOutAsTheModelsTextDoes) {
  Song model = read(std::string(layered_songs));
  model.layer_origins["bass"] = "lib.track";
  TextWriter writer;
  const std::string text = writer.store(model);
  EXPECT_EQ(text, section_writer_text(model));
  EXPECT_EQ(model.serialize(), text);
  EXPECT_EQ(text.find("## bass"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::edit_song::test
