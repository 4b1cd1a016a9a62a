/*
 * Shows the window that asks for a link and passes it on to be opened or imported.
 * app.files->link_mode decides whether and how it shows, and setting it to Closed ends it. A flag
 * in the toolkit's memory marks the first frame, when the text field asks for the focus.
 */
#include "tavrin/ui/toolbar/link_dialog.hpp"

#include <imgui.h>

#include <string_view>

#include "brevik/field.hpp"
#include "brevik/widgets.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/url_open.hpp"
#include "uikit/context.hpp"

namespace tavrin::ui::toolbar {

namespace {

struct LinkTexts {
  std::string_view title;  // with the window's fixed id, so a change of mode keeps the window
  std::string_view prompt;
  std::string_view confirm;
};

LinkTexts texts_of(io::LinkMode mode) {
  if (mode == io::LinkMode::Import) {
    return {"Import link###tavrin-link", "Paste a .track URL to import (opens a new song that @imports it):", "Import"};
  }
  return {"Open link###tavrin-link", "Paste a .track URL to open:", "Open"};
}

const uikit::WidgetId field_id = uikit::WidgetId::of("link-dialog-url");
const uikit::WidgetId shown_id = uikit::WidgetId::of("link-dialog-shown");

bool enter_pressed() {
  auto& input = uikit::current().input();
  return input.consume(SDLK_RETURN, nullptr) || input.consume(SDLK_KP_ENTER, nullptr);
}

// The window's content; true when the link was submitted.
bool link_window(App& app, const LinkTexts& texts, bool appearing) {
  brevik::widgets::label(texts.prompt);
  const brevik::field::Response field = brevik::field::text_field(
      {.id = field_id, .text = &app.files->link_text, .hint = "https://\u2026/song.track", .width = 360.0f,
       .request_focus = appearing});
  // Enter counts only in the frame the field loses focus, so clicking elsewhere submits nothing.
  // lost_focus is tested first, so that otherwise the key isn't consumed.
  bool submitted = field.lost_focus && enter_pressed();
  // The button comes first in the condition, as it would not be drawn in a frame where Enter had
  // already submitted.
  submitted = brevik::widgets::button("link-dialog-confirm", texts.confirm).clicked || submitted;
  ImGui::SameLine();
  if (brevik::widgets::button("link-dialog-cancel", "Cancel").clicked) app.files->link_mode = io::LinkMode::Closed;
  return submitted;
}

void submit(App& app, io::LinkMode mode) {
  // Copied before the text is cleared. A link of spaces only trims to nothing: the window closes
  // and nothing opens.
  const std::string link(tamsel::trim(app.files->link_text));
  app.files->link_mode = io::LinkMode::Closed;
  app.files->link_text.clear();
  if (link.empty()) return;
  if (mode == io::LinkMode::Import) {
    io::add_import_link(app, link);
  } else {
    io::open_url(app, link);
  }
}

}  // namespace

void link_dialog(App& app) {
  auto& memory = uikit::current().memory();
  if (app.files->link_mode == io::LinkMode::Closed) {
    // Forgets the flag, so the next opening counts as appearing again.
    memory.remove<bool>(shown_id);
    return;
  }
  const bool appearing = memory.get<bool>(shown_id) == nullptr;
  memory.set(shown_id, true);
  // Kept in a copy, because Cancel or the close button can set link_mode to Closed before submit
  // needs it.
  const io::LinkMode mode = app.files->link_mode;
  const LinkTexts texts = texts_of(mode);
  bool open = true;
  bool submitted = false;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  if (ImGui::Begin(texts.title.data(), &open,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    submitted = link_window(app, texts, appearing);
  }
  // ImGui wants End after every Begin, even one that returned false.
  ImGui::End();
  if (!open) app.files->link_mode = io::LinkMode::Closed;
  if (submitted) submit(app, mode);
}

}  // namespace tavrin::ui::toolbar
