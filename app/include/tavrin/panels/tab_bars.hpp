#pragma once
// The document dock and the song dock: each is always one tab bar, kept to the keys
// the frame wants (the open documents; the live document's own and imported songs).

#include "brevik/dock/dock.hpp"
#include "tavrin/panels/panel_kind.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavrin::panels {

inline constexpr std::string_view files_tree = "tavrin-files";
inline constexpr std::string_view songs_tree = "tavrin-songs";

// One tab bar of the keys, the first one active.
brevik::dock::Dock<std::uint64_t> document_bar(std::span<const std::uint64_t> ids);
brevik::dock::Dock<SongTab> song_bar(std::span<const SongTab> songs);

// Holds each dock to one bar of the wanted keys: tabs keep the places the user
// dragged them to, new keys join at the end, vanished ones drop out, and a bar that
// was split or dragged apart is folded back into one.
void keep_documents(std::optional<brevik::dock::Dock<std::uint64_t>>& dock, std::span<const std::uint64_t> ids);
void keep_songs(std::optional<brevik::dock::Dock<SongTab>>& dock, std::span<const SongTab> songs);

}  // namespace tavrin::panels
