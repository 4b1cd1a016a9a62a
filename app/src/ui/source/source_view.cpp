#include "tavrin/ui/source/source_view.hpp"

#include <imgui.h>

#include <chrono>
#include <string>

#include "brevik/accessibility.hpp"
#include "brevik/widgets.hpp"

namespace tavrin::ui::source {

namespace {

constexpr ImU32 error_red = IM_COL32(255, 0, 0, 255);

// The parse error in red, wrapped to the panel, and "Revert", which drops the typed
// text and its error; the model still holds the last text that parsed.
void error_banner(App& app) {
  ImGui::PushTextWrapPos(0.0f);
  ImGui::PushStyleColor(ImGuiCol_Text, error_red);
  ImGui::TextUnformatted(app.source_error->c_str());
  ImGui::PopStyleColor();
  ImGui::PopTextWrapPos();
  const brevik::widgets::Response revert = brevik::widgets::button("Revert");
  brevik::widgets::hover_text(revert, "Go back to the last text that parsed");
  if (revert.clicked) app.discard_source_draft();
}

}  // namespace

void source_content(App& app) {
  if (app.source_error) error_banner(app);
  // The pending text is edited in place; the document's text through a copy that
  // becomes the pending text at the first change.
  std::string copy;
  std::string& shown = app.source_draft ? *app.source_draft : (copy = app.published_text());
  const kestrune::ShowResult edited = app.text_editor.show(shown);
  brevik::accessibility::announce_text_field({.rect = {edited.response.rect.Min, edited.response.rect.Max}},
                                             "Source text");
  if (edited.changed) {
    if (!app.source_draft) app.source_draft = std::move(copy);
    app.source_typed();
    return;
  }
  if (!app.text_editor.has_focus()) app.accept_source_draft();
}

void advance_parse(App& app, WindowFrame& frame) {
  if (!app.advance_source_parse(app.text_editor.has_focus()) || app.source_parser.busy()) return;
  // Soon enough to start the parse when the pause ends.
  frame.request_repaint_after(std::chrono::milliseconds(20));
}

}  // namespace tavrin::ui::source
