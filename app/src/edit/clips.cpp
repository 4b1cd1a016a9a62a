/*
 * Moves, copies and inspects the clips of a layer, whose three kinds live in three separate lists.
 * A ClipRef names a kind and an index in that list, and with_list turns the kind into the list
 * itself, so the callers are written once for all kinds. ClipContent carries a clip outside its
 * layer, between take_clip and push_clip.
 */
#include "tavrin/edit/clips.hpp"

#include <type_traits>
#include <variant>

namespace tavrin::editing {

namespace {

using ostrel::track::multisong::Layer;

// Calls `act` with the layer's list of the clip's kind.
template <class LayerRef, class Act>
decltype(auto) with_list(LayerRef& layer, ClipRef::Kind kind, Act act) {
  // Notes leave the switch because their container is reached differently: all() for a const
  // layer, edit() for one that may change. The if constexpr keeps edit() from being compiled for a
  // const layer.
  switch (kind) {
    case ClipRef::Kind::MotifInstance: return act(layer.motifs);
    case ClipRef::Kind::SubtrackInstance: return act(layer.subtracks);
    case ClipRef::Kind::Note: break;
  }
  if constexpr (std::is_const_v<LayerRef>) {
    return act(layer.notes.all());
  } else {
    return act(layer.notes.edit());
  }
}

}  // namespace

// Later clips in the same list move down by one, so other ClipRefs to them go stale: after taking
// clip 1, the former clip 3 is clip 2. Take several from the highest index down.
std::optional<ClipContent> take_clip(Layer& layer, ClipRef clip) {
  return with_list(layer, clip.kind, [&](auto& list) -> std::optional<ClipContent> {
    if (clip.index >= list.size()) return std::nullopt;
    // The list's element type selects the variant alternative. The clip is moved out before the
    // erase destroys its element.
    ClipContent content{std::in_place_type<typename std::decay_t<decltype(list)>::value_type>,
                        std::move(list[clip.index])};
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(clip.index));
    return content;
  });
}

// Appending leaves the indexes of the clips already there unchanged; the returned reference names
// the new last one.
ClipRef push_clip(Layer& layer, ClipContent content) {
  return std::visit(
      [&](auto& value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, ostrel::song::Note>) {
          layer.notes.push_back(std::move(value));
          return ClipRef::note(layer.notes.size() - 1);
        } else if constexpr (std::is_same_v<Value, ostrel::song::MotifInstance>) {
          layer.motifs.push_back(std::move(value));
          return ClipRef::motif_instance(layer.motifs.size() - 1);
        } else {
          layer.subtracks.push_back(std::move(value));
          return ClipRef::subtrack_instance(layer.subtracks.size() - 1);
        }
      },
      content);
}

std::optional<ClipContent> clip_at(const Layer& layer, ClipRef clip) {
  return with_list(layer, clip.kind, [&](const auto& list) -> std::optional<ClipContent> {
    if (clip.index >= list.size()) return std::nullopt;
    return ClipContent{list[clip.index]};
  });
}

bool clip_exists(const Layer& layer, ClipRef clip) {
  return with_list(layer, clip.kind, [&](const auto& list) { return clip.index < list.size(); });
}

float clip_start(const ClipContent& content) {
  return std::visit([](const auto& value) { return value.start; }, content);
}

void set_clip_start(ClipContent& content, float start) {
  std::visit([start](auto& value) { value.start = start; }, content);
}

}  // namespace tavrin::editing
