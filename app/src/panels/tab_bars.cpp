/*
 * Builds and maintains the single-bar docks for documents and songs. Building and keeping use the
 * same widget id for each bar, so both mean the same tree.
 */
#include "tavrin/panels/tab_bars.hpp"

#include "brevik/dock/one_bar.hpp"

namespace tavrin::panels {

brevik::dock::Dock<std::uint64_t> document_bar(std::span<const std::uint64_t> ids) {
  return brevik::dock::Dock<std::uint64_t>::from_tree(brevik::dock::bar_of(uikit::WidgetId::of(files_tree), ids));
}

brevik::dock::Dock<SongTab> song_bar(std::span<const SongTab> songs) {
  return brevik::dock::Dock<SongTab>::from_tree(brevik::dock::bar_of(uikit::WidgetId::of(songs_tree), songs));
}

// The dock is passed as an optional by reference because the app may not have one yet.
void keep_documents(std::optional<brevik::dock::Dock<std::uint64_t>>& dock, std::span<const std::uint64_t> ids) {
  brevik::dock::keep_one_bar(dock, uikit::WidgetId::of(files_tree), ids);
}

void keep_songs(std::optional<brevik::dock::Dock<SongTab>>& dock, std::span<const SongTab> songs) {
  brevik::dock::keep_one_bar(dock, uikit::WidgetId::of(songs_tree), songs);
}

}  // namespace tavrin::panels
