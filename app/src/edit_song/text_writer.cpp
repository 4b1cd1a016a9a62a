#include "tavrin/edit_song/text_writer.hpp"

#include <utility>

#include "tavrin/edit_song/written_layers.hpp"

namespace tavrin::edit_song {

// Each layer as it was at the last store is written from the text kept for it.
std::string TextWriter::store(const Song& model) {
  std::map<std::string, Written, std::less<>> kept;
  std::string text = text_with_layers_written_by(model, [&](const multisong::Layer& layer, std::string& out) {
    auto before = written_.find(layer.name);
    if (before != written_.end() && before->second.layer == layer) {
      out += before->second.body;
      kept.insert(written_.extract(before));
      return;
    }
    std::string body;
    layer.serialize(body);
    out += body;
    kept.insert_or_assign(layer.name, Written{layer, std::move(body)});
  });
  written_ = std::move(kept);
  return text;
}

}  // namespace tavrin::edit_song
