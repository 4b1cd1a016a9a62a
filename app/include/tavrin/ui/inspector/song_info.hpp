#pragma once
// The Info panel: the document's title, author, description and tags. A field shows
// what the user types until it is left; the document stores what its reader gives
// back (the text trimmed at both ends, the tags split at commas), published in the
// frame of each change.

#include <string>
#include <string_view>
#include <vector>

#include "brevik/rect.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin::ui::inspector {

// "a, b,,c " gives a, b and c: the pieces between commas, trimmed, empty ones dropped.
std::vector<std::string> split_tags(std::string_view text);

void song_metadata(App& app);
void info_body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

}  // namespace tavrin::ui::inspector
