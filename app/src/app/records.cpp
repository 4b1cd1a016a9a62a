/*
 * Makes a selection of one clip and looks clips up by layer and reference; other kinds hold none.
 */
#include "tavrin/app/records.hpp"

namespace tavrin {

Selection Selection::clip(std::size_t layer, ClipRef clip) { return {Clips{{{layer, clip}}}}; }

bool Selection::has_clip(std::size_t layer, ClipRef clip) const {
  const auto* clips = std::get_if<Clips>(&value);
  return clips != nullptr && clips->clips.contains({layer, clip});
}

}  // namespace tavrin
