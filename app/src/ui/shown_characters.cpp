#include "tavrin/ui/shown_characters.hpp"

#include <imgui.h>

#include <tuple>

#include "brevik/fonts.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui {

namespace {

using TextKey = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>;

// Every name and line of the document is in its text, which is read again only when
// the document changed or another one became live.
void note_document_text(App& app) {
  const TextKey key{app.active_document_id, app.doc.changes(), app.doc.seen_version()};
  auto& noted = uikit::current().memory().get_or_insert(uikit::WidgetId::of("tavrin::noted-text"), std::optional<TextKey>{});
  if (noted == key) return;
  brevik::fonts::sight(app.published_text());
  noted = key;
}

void note_path(const std::optional<std::filesystem::path>& path) {
  if (path) brevik::fonts::sight(path->string());
}

// A paste puts the clipboard's text into the field that has the keys.
bool pasting() {
  const ImGuiIO& io = ImGui::GetIO();
  return io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V), false);
}

}  // namespace

void note_shown_characters(App& app) {
  note_document_text(app);
  note_path(app.doc.document.path);
  for (const DocumentState& parked : app.documents) note_path(parked.doc.document.path);
  for (const std::filesystem::path& recent : app.recent) brevik::fonts::sight(recent.string());
  for (const std::filesystem::path& folder : app.settings.folders) brevik::fonts::sight(folder.string());
  if (app.status) brevik::fonts::sight(*app.status);
  for (const ImWchar typed : ImGui::GetIO().InputQueueCharacters) brevik::fonts::sight(char32_t{typed});
  if (pasting()) {
    if (const char* clipboard = ImGui::GetClipboardText()) brevik::fonts::sight(clipboard);
  }
}

}  // namespace tavrin::ui
