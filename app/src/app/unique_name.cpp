/*
 * Builds names on editing::numbered_name with a space as separator; free_layer_name supplies the
 * base "Layer" and a check against the layer names the model already uses.
 */
#include "tavrin/app/unique_name.hpp"

#include "tavrin/edit/names.hpp"
#include "tavrin/edit/references.hpp"

namespace tavrin {

std::string unique_name(std::string_view base, const std::function<bool(const std::string&)>& is_taken) {
  return editing::numbered_name(base, " ", 1, base, is_taken);
}

std::string free_layer_name(const edit_song::Song& model) {
  return unique_name("Layer", [&](const std::string& name) { return editing::layer_name_taken(model, name); });
}

}  // namespace tavrin
