#pragma once
// The documents and look-ups that the tests of the sheet's edits share.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "published_edits.hpp"
#include "tavrin/edit/sheet_ops.hpp"

namespace tavrin::test {

// Two layers and a motif that the first one places at beat 8, three slots up.
inline constexpr std::string_view two_layer_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer bass\n\n"
    "# Layers\n\n## lead\nbeep 1 0 1\nmotif riff 8 beep transpose 3\n\n## bass\nbeep 0 -5 2\n\n"
    "# Motifs\n\n## riff\n0 2 1\n1 4 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n## buzz\nsaw 1\n\n## singer\n@voice soprano\nsine 1\n";

using sheet_ops::instance_row;
using sheet_ops::motif_row;

// The notes of a layer as the text gives them back: sorted by start.
inline const std::vector<ostrel::song::Note>& notes_of(const edit_song::Song& model, std::string_view layer) {
  return layer_named(model, layer).notes;
}

// The starts of the notes, in their order.
inline std::vector<float> starts_of(const std::vector<ostrel::song::Note>& notes) {
  std::vector<float> starts;
  for (const auto& note : notes) starts.push_back(note.start);
  return starts;
}

class SheetEdits : public PublishedEditTest {
 protected:
  void SetUp() override { open(two_layer_song); }
  // Edits go to the placement of riff on lead.
  void edit_placement() { app.instance_subject = std::pair{std::size_t{0}, std::size_t{0}}; }
  const ostrel::song::MotifInstance& placement(const edit_song::Song& model) {
    return layer_named(model, "lead").motifs.at(0);
  }
};

}  // namespace tavrin::test
