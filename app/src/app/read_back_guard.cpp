#include "tavrin/app/read_back_guard.hpp"

#include <string>

#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/written_layers.hpp"

namespace tavrin {

namespace {

using Layer = ostrel::track::multisong::Layer;

// The text of everything but the lines under the layers' headings.
std::string text_beside_layers(const edit_song::Song& model) {
  return edit_song::text_with_layers_written_by(model, [](const Layer&, std::string&) {});
}

// Read as the document reader reads it, in a section of its own: a line the layer
// writes may read as a heading there ("#x 0 0 1" for a sound named "#x").
bool layer_reads_back(const Layer& layer) {
  std::string body;
  layer.serialize(body);
  const auto again = edit_song::parse_document("# Layers\n\n## layer\n" + body);
  if (!again || again->sections.layers.items.size() != 1) return false;
  std::string written_again;
  again->sections.layers.items.front().value.serialize(written_again);
  return written_again == body;
}

// The reader puts some lists in its own order (subtitles and markers by beat, the
// slots of a scale), which an edit may leave otherwise until it ends: the text it
// reads back must then read as itself.
bool reads_back_beside_layers(const edit_song::Song& model) {
  const std::string beside = text_beside_layers(model);
  const auto again = edit_song::parse(beside);
  if (!again) return false;
  const std::string read = text_beside_layers(*again);
  if (read == beside) return true;
  const auto twice = edit_song::parse(read);
  return twice && text_beside_layers(*twice) == read;
}

bool changed_layers_read_back(const std::vector<Layer>& layers, const KeptModel& before) {
  for (std::size_t place = 0; place < layers.size(); ++place) {
    if (!before.holds_layer(layers[place], place) && !layer_reads_back(layers[place])) return false;
  }
  return true;
}

}  // namespace

bool ReadBackGuard::passes(const edit_song::Song& model, const KeptModel& before) {
  if (!changed_layers_read_back(model.layers, before) || !changed_layers_read_back(model.other_layers, before)) {
    return false;
  }
  if (!reads_back_beside_layers(model)) return false;
  passed_ = KeptModel(model, &before);
  recorded_ = false;
  return true;
}

const KeptModel* ReadBackGuard::last_passed(std::uint64_t document, std::uint64_t changes) const {
  return recorded_ && document_ == document && changes_ == changes ? &passed_ : nullptr;
}

void ReadBackGuard::published(std::uint64_t document, std::uint64_t changes) {
  document_ = document;
  changes_ = changes;
  recorded_ = true;
}

}  // namespace tavrin
