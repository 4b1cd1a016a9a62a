#include <algorithm>

#include "arbolet/row.hpp"
#include "brevik/browser/browser.hpp"

namespace brevik::browser {

const Item* node_at(const std::vector<Item>& items, const Path& node) {
  const std::vector<Item>* level = &items;
  const Item* found = nullptr;
  for (const std::size_t index : node) {
    if (index >= level->size()) return nullptr;
    found = &(*level)[index];
    level = &found->children;
  }
  return found;
}

std::optional<Path> locate(const std::vector<Item>& items, const std::filesystem::path& path) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    const Item& item = items[index];
    if (item.on_disk() && item.path == path) return Path{index};
    if (std::optional<Path> inner = locate(item.children, path)) {
      inner->insert(inner->begin(), index);
      return inner;
    }
  }
  return std::nullopt;
}

std::optional<Opened> opened_at(const std::vector<Item>& items, const arbolet::selection::Selection& selection) {
  if (!selection.primary) return std::nullopt;
  const Item* item = node_at(items, *selection.primary);
  return item != nullptr ? Item::opens(*item) : std::nullopt;
}

std::optional<Path> right_clicked(uikit::WidgetId tree, const std::vector<Item>& items, const Path& prefix) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    const Path node = arbolet::child_of(prefix, index);
    const std::optional<arbolet::row::Response> response = arbolet::row::row_response(tree, node);
    if (response && response->secondary_clicked) return node;
    if (std::optional<Path> inner = right_clicked(tree, items[index].children, node)) return inner;
  }
  return std::nullopt;
}

std::optional<Opened> row_under(uikit::WidgetId tree, const std::vector<Item>& items, ImVec2 point,
                                const Path& prefix) {
  for (std::size_t index = 0; index < items.size(); ++index) {
    const Path node = arbolet::child_of(prefix, index);
    const std::optional<arbolet::row::Rect> rect = arbolet::row::row_rect(tree, node);
    if (rect && rect->contains(point)) {
      if (std::optional<Opened> opened = Item::opens(items[index])) return opened;
      continue;
    }
    if (std::optional<Opened> inner = row_under(tree, items[index].children, point, node)) return inner;
  }
  return std::nullopt;
}

bool is_open(uikit::WidgetId tree, const Path& node) { return arbolet::row::is_open(tree, node); }

void expand(uikit::WidgetId tree, const Path& node) { arbolet::row::set_open(tree, node, true); }

}  // namespace brevik::browser
