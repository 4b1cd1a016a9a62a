#pragma once
// Edits checked on what they publish: a document opened from a scratch file, each
// edit run inside an undo frame as the frame loop runs it, its published `.track`
// text read back with the document reader, and at the end of the test every edit
// undone in turn, each giving back the text before it byte for byte.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app_fixture.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::test {

// Two songs over three layers with every kind of reference the edits follow: the
// second song plays "Layer 3", which only it plays, and a subtrack of "bass".
inline constexpr std::string_view two_songs =
    "# Songs\n\n"
    "## intro\n@tempo 120\n@param danger 0.25\n@length 16\n@layer lead\n@layer bass\n@marker 8 turn\n"
    "@jump verse via riff sound lead\n\n"
    "## verse\n@layer bass\n@layer Layer 3\n@jump intro via riff sound lead\n\n"
    "# Layers\n\n"
    "## lead\n@tuning just @scale minor\nlead 0 0 1\nlead 4 2 1\nlead 8 4 1\nmotif riff 5 lead tuning just snap minor\n\n"
    "## bass\nlead 0 -12 2\n\n"
    "## Layer 3\n@tuning just @scale minor\nlead 0 7 1\nmotif riff 2 lead tuning just snap minor\n"
    "subtrack bass 4 lead tuning just snap minor\n\n"
    "# Sounds\n\n## lead\nsine 1\nwave@2 buzz 0.5\n\n## pad\nsaw 1\n\n"
    "# Tunings\n\n## just\n1 9/8 5/4 4/3 3/2 5/3 15/8\n\n"
    "# Scales\n\n## minor\n0 2 3 5 7 8 10\n\n"
    "# Waves\n\n## buzz\n0 0\n0.5 1\n\n"
    "# Subtitles\n\n## intro\n0 Hello\n8 Again\n\n"
    "# Motifs\n\n## riff\n0 3 1\n1 5 1\n\n"
    "# Snapshots\n\n## calm\ndanger 0\n";

class PublishedEditTest : public EditorTest {
 protected:
  void TearDown() override { undo_every_edit(); }

  // Opens the text, in the form the model writes it (first shaped by `shape` when
  // given), as the live document in a file of its own; the edits of the one before
  // are undone first.
  void open(std::string_view text, const std::function<void(edit_song::Song&)>& shape = {}) {
    undo_every_edit();
    auto model = edit_song::parse_resolved(text, scratch.path());
    ASSERT_TRUE(model) << model.error().message();
    if (shape) shape(*model);
    io::load_path(app, scratch.write("song" + std::to_string(++opened_) + ".track", model->serialize()));
    ASSERT_TRUE(app.doc.handle()) << app.status.value_or("");
    app.status.reset();
  }

  std::string published() const { return app.doc.handle()->read(); }

  // The model the published text reads back to, its imports resolved.
  edit_song::Song published_model() const {
    auto model = edit_song::parse_resolved(published(), scratch.path());
    EXPECT_TRUE(model) << (model ? "" : model.error().message());
    return model.value_or(edit_song::Song{});
  }

  // Runs the edit in one frame's undo step and reads back what it published, which
  // must write out again as the same text.
  edit_song::Song commit(const std::function<void()>& operation) {
    const std::string before = published();
    app.begin_undo_frame();
    operation();
    app.commit_undo_frame(false);
    const std::string after = published();
    if (after != before) steps_.emplace_back(before, after);
    edit_song::Song model = published_model();
    EXPECT_EQ(model.serialize(), after);
    return model;
  }

 private:
  void undo_every_edit() {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
      EXPECT_EQ(published(), step->second);
      app.undo();
      EXPECT_EQ(published(), step->first) << "undo did not give the text before the edit";
    }
    steps_.clear();
  }

  std::vector<std::pair<std::string, std::string>> steps_;
  int opened_ = 0;
};

// The names of the layers, in order.
inline std::vector<std::string> layer_names(const std::vector<ostrel::track::multisong::Layer>& layers) {
  std::vector<std::string> names;
  for (const auto& layer : layers) names.push_back(layer.name);
  return names;
}

// The layer of that name among the current song's and the other layers; fails the
// test when there is none.
inline const ostrel::track::multisong::Layer& layer_named(const edit_song::Song& model, std::string_view name) {
  for (const auto* list : {&model.layers, &model.other_layers}) {
    for (const auto& layer : *list) {
      if (layer.name == name) return layer;
    }
  }
  ADD_FAILURE() << "no layer " << name;
  static const ostrel::track::multisong::Layer none;
  return none;
}

}  // namespace tavrin::test
