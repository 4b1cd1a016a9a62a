/*
 * Edits the title, author, description and tags of the active document inside the info panel.
 * While a field is being edited its raw text lives in the UI memory, and the model receives a
 * cleaned version after each change. The document is reserialized at most once per frame, after
 * all four rows are drawn.
 */
#include "tavrin/ui/inspector/song_info.hpp"

#include <imgui.h>

#include "brevik/controls/scroll.hpp"
#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::inspector {

namespace {

// The separator goes in only once there is text before it, so "a" and "b" give "a, b", a form that
// split_tags reads back.
std::string joined_tags(const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& tag : tags) text += (text.empty() ? "" : ", ") + tag;
  return text;
}

// A field whose typed text is kept (under the document and the field) until it is
// left, so spaces at its ends survive typing; true when the text changed.
bool drafted_field(uikit::WidgetId id, const std::string& stored, std::string& typed) {
  auto& memory = uikit::current().memory();
  const std::string* draft = memory.get<std::string>(id);
  typed = draft != nullptr ? *draft : stored;
  ImGui::SameLine();
  const brevik::field::Response response = brevik::field::text_field({.id = id, .text = &typed});
  if (response.changed) memory.set(id, typed);
  // Removal follows the set, so a change made in the frame that loses focus leaves no draft
  // behind, yet is still reported.
  if (response.lost_focus) memory.remove<std::string>(id);
  return response.changed;
}

// The model gets the trimmed text, and text made only of spaces clears the value to nullopt.
bool text_row(uikit::WidgetId scope, std::string_view label, std::optional<std::string>& value) {
  help_label(label);
  std::string typed;
  if (!drafted_field(scope.with(label), value.value_or(""), typed)) return false;
  const std::string_view kept = tamsel::trim(typed);
  value = kept.empty() ? std::nullopt : std::optional<std::string>(kept);
  return true;
}

bool tags_row(uikit::WidgetId scope, std::vector<std::string>& tags) {
  brevik::widgets::label("Tags");
  std::string typed;
  const bool changed = drafted_field(scope.with("song-tags-edit"), joined_tags(tags), typed);
  widgets::last_item_hover("Comma-separated; spaces are allowed inside a tag");
  if (changed) tags = split_tags(typed);
  return changed;
}

}  // namespace

// Empty pieces are dropped. For "a, b," the pieces are "a", "b" and, with start at 5, an empty one
// that is skipped; start then becomes 6 and the loop ends.
std::vector<std::string> split_tags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma, find gives npos, and min turns that into the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view piece = tamsel::trim(text.substr(start, comma - start));
    if (!piece.empty()) tags.emplace_back(piece);
    start = comma + 1;
  }
  return tags;
}

void song_metadata(App& app) {
  brevik::widgets::label("Song");
  quillet::meta::Meta& meta = app.model().meta;
  // The document id in the scope keeps one document's drafts out of another's fields.
  const uikit::WidgetId scope = uikit::WidgetId::of("song-meta").with(app.active_document_id);
  bool changed = text_row(scope, "Title", meta.title);
  changed |= text_row(scope, "Author", meta.author);
  changed |= text_row(scope, "Description", meta.description);
  changed |= tags_row(scope, meta.tags);
  if (changed) app.reserialize();
}

void info_body(App& app, const panels::PanelKind&, const brevik::Rect& area) {
  brevik::controls::panel_body(uikit::WidgetId::of("info-panel"), area, [&] { song_metadata(app); });
}

}  // namespace tavrin::ui::inspector
