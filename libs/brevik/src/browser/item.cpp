#include "brevik/browser/item.hpp"

#include "brevik/browser/listing.hpp"

namespace brevik::browser {

Item Item::stub(const std::filesystem::path& path) {
  return {.label = label_of(path), .path = path, .children = {}, .subject = {Subject::File{}}};
}

std::optional<Opened> Item::opens(const Item& item) {
  if (item.is_file()) return Opened{item.path, std::nullopt};
  if (const Object* object = std::get_if<Object>(&item.subject.kind)) return Opened{item.path, *object};
  return std::nullopt;
}

}  // namespace brevik::browser
