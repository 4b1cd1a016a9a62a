/*
 * Draws two small centred windows straight from the app's state: a notice listing files that could
 * not be opened, and a question about saving over a conflicting change. Each function returns at
 * once while its state is empty, so clearing that state is what closes the window. Keys and
 * buttons are gathered into one local answer while drawing, and the answer is acted on only after
 * ImGui::End.
 */
#include "tavrin/ui/file_questions.hpp"

#include <imgui.h>

#include <optional>
#include <string>

#include "brevik/confirm.hpp"
#include "tavrin/io/disk.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"

namespace tavrin::ui {

namespace {

constexpr ImGuiWindowFlags fixed_window =
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize;

// The pivot of 0.5, 0.5 puts the window's own middle on the centre, and ImGuiCond_Always repeats
// this each frame, so it stays centred when its text changes size.
void place_at_centre() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// A press of the key this frame with no modifier held, taken from the frame's keys so
// that it answers the question and nothing behind it.
bool pressed(uikit::Context& context, SDL_Keycode key) { return context.input().consume_exact(key, {}); }

bool button(const char* label, bool armed) {
  ImGui::BeginDisabled(!armed);
  const bool clicked = ImGui::Button(label);
  ImGui::EndDisabled();
  return clicked;
}

std::string live_name(const App& app) {
  return app.doc.document.path ? io::display_path(*app.doc.document.path) : std::string("untitled");
}

}  // namespace

void open_failure_notice(App& app, uikit::Context& context) {
  if (app.files->open_failures.empty()) return;
  const bool armed = brevik::confirm::ready(context, uikit::WidgetId::of("tavrin::open-failed"));
  // The armed test comes first, so until the notice is ready the keys are not even consumed.
  bool seen = armed && (pressed(context, SDLK_RETURN) || pressed(context, SDLK_KP_ENTER) || pressed(context, SDLK_ESCAPE));
  place_at_centre();
  if (ImGui::Begin("Open failed###tavrin::open-failed", nullptr, fixed_window)) {
    for (const std::string& failure : app.files->open_failures) ImGui::TextUnformatted(("Could not open " + failure).c_str());
    ImGui::TextUnformatted("The tab you were working in is still the one shown.");
    if (button("OK", armed)) seen = true;
  }
  // ImGui requires End after Begin even when Begin returned false, so this stays outside the if.
  ImGui::End();
  if (seen) app.files->open_failures.clear();
}

void save_over_conflict_question(App& app, uikit::Context& context) {
  if (!app.files->save_over_conflict) return;
  if (!io::save_over_conflict_pending(app)) {
    // Settled otherwise (the conflict window, another tab): nothing is left to ask.
    app.files->save_over_conflict.reset();
    return;
  }
  const bool armed = brevik::confirm::ready(context, uikit::WidgetId::of("tavrin::save-over-conflict"));
  std::optional<io::SaveOverConflict> answer;
  // Cancel does not wait for armed, here or at its button, since it overwrites and reloads
  // nothing. A button clicked in the same frame replaces this answer.
  if (pressed(context, SDLK_ESCAPE)) answer = io::SaveOverConflict::Cancel;
  const std::string changed = app.conflict == ConflictKind::Disk ? " was changed on disk by another program"
                                                                 : " was changed in another tab of the same file";
  place_at_centre();
  if (ImGui::Begin("Save over the other version?###tavrin::save-over-conflict", nullptr, fixed_window)) {
    ImGui::TextUnformatted((live_name(app) + changed + " while you have unsaved edits.").c_str());
    ImGui::TextUnformatted("Saving now would write your version over that change.");
    if (button("Overwrite", armed)) answer = io::SaveOverConflict::Overwrite;
    ImGui::SameLine();
    if (button("Reload", armed)) answer = io::SaveOverConflict::Reload;
    ImGui::SameLine();
    if (button("Cancel", true)) answer = io::SaveOverConflict::Cancel;
  }
  ImGui::End();
  if (answer) io::answer_save_over_conflict(app, *answer);
}

}  // namespace tavrin::ui
