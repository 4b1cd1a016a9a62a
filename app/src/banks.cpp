/*
 * Lists the sound names of an import file and remembers them by path. An unreadable or unparsable
 * file gives an empty list.
 */
#include "tavrin/banks.hpp"

#include "ostrel/track/read_source.hpp"
#include "tavrin/edit_song/parse.hpp"

namespace tavrin::banks {

std::vector<std::string> bank_sounds(std::string_view import_path) {
  const auto text = ostrel::track::read_source(std::filesystem::path(import_path));
  if (!text) return {};
  const auto model = edit_song::parse(*text);
  if (!model) return {};
  std::vector<std::string> names;
  for (const auto& [name, sound] : model->sounds) names.push_back(name);
  return names;
}

const std::vector<std::string>& BankNames::of(const std::string& import_path) {
  auto found = names_.find(import_path);
  // An empty list is stored like any other, so a later change to the file does not show in this
  // cache.
  if (found == names_.end()) found = names_.emplace(import_path, reader_(import_path)).first;
  return found->second;
}

}  // namespace tavrin::banks
