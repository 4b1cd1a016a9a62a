#pragma once
// The numbered default names of new items: "{base} {n}" for the first n from 1
// that is free.

#include <functional>
#include <string>
#include <string_view>

#include "tavrin/edit_song/song.hpp"

namespace tavrin {

// The base, a space and the smallest n ≥ 1 whose name `is_taken` refuses not; the
// base alone never comes first, and only when every 32-bit number is taken.
std::string unique_name(std::string_view base, const std::function<bool(const std::string&)>& is_taken);

// "Layer n" that no layer of the document bears, in any song: layers are found by
// name, so a second layer of that name would have another song play its notes, and
// lose them on reload.
std::string free_layer_name(const edit_song::Song& model);

}  // namespace tavrin
