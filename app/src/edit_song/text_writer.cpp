#include "tavrin/edit_song/text_writer.hpp"

#include <type_traits>
#include <utility>

#include "quillet/blocks.hpp"
#include "tavrin/edit_song/written_layers.hpp"

namespace tavrin::edit_song {

using ostrel::track::multisong::TrackSections;

std::string TextWriter::store(const Song& model) {
  const TrackDocument document = document_without_layers(model, false);
  return document.serialize_with([&](std::string& out) {
    TrackSections::visit_lists([&](auto member, std::string_view heading) {
      if constexpr (std::is_same_v<decltype(member), decltype(&TrackSections::layers)>) {
        write_layers(model, out);
      } else {
        (document.sections.*member).serialize(heading, out);
      }
    });
  });
}

// As the section list writes them: the heading only when a layer follows, then each
// layer's heading and its lines.
void TextWriter::write_layers(const Song& model, std::string& out) {
  std::map<std::string, Written, std::less<>> kept;
  bool first = true;
  for_each_written_layer(model, false, [&](const multisong::Layer& layer) {
    if (std::exchange(first, false)) quillet::write_section_heading(out, "Layers");
    quillet::write_item_heading(out, layer.name);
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
}

}  // namespace tavrin::edit_song
