// "Change tuning": what happens to a layer's pitch numbers when its tuning gets
// another number of steps per period.

#include <imgui.h>

#include <string>

#include "brevik/widgets.hpp"
#include "tavrin/ui/library/tunings.hpp"

namespace tavrin::ui::tunings {

namespace {

// None means no button was clicked in this frame, so the question stays open; Cancel closes it
// without a change.
enum class TuningChoice { None, Keep, Remap, Cancel };

// No target name means the default tuning, shown as 12-TET. With 19 steps for the target "a" and
// 12 for the old tuning it reads "a has 19 steps per octave instead of 12."
std::string question(const App& app, const PendingTuning& pending) {
  const std::string shown = pending.to.value_or("12-TET");
  return shown + " has " + std::to_string(app.tuning_steps(pending.to)) + " steps per octave instead of " +
         std::to_string(app.tuning_steps(pending.from)) + ".";
}

// The window, fixed at the centre of the screen; the button clicked in this frame.
TuningChoice ask(const std::string& text) {
  TuningChoice choice = TuningChoice::None;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of one half puts the window's middle, not its corner, on the centre, and it is set
  // every frame so it follows a resized viewport.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags fixed = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoSavedSettings;
  // Dear ImGui needs End after every Begin, even one that returned false, so End stands outside
  // this block.
  if (ImGui::Begin("Change tuning", nullptr, fixed)) {
    brevik::widgets::label(text);
    brevik::widgets::label("Notes keep their pitch numbers, so they will reflow across a different number of octaves.");
    ImGui::Separator();
    const brevik::widgets::Response keep = brevik::widgets::button("tuning-keep", "Keep pitch numbers");
    brevik::widgets::hover_text(keep, "Switch the tuning, leave note numbers as they are");
    ImGui::SameLine();
    const brevik::widgets::Response remap = brevik::widgets::button("tuning-remap", "Remap to nearest pitch");
    brevik::widgets::hover_text(remap, "Move each note to the new scale degree closest in frequency");
    ImGui::SameLine();
    const bool cancel = brevik::widgets::button("tuning-cancel", "Cancel").clicked;
    choice = keep.clicked ? TuningChoice::Keep : remap.clicked ? TuningChoice::Remap : cancel ? TuningChoice::Cancel
                                                                                            : TuningChoice::None;
  }
  ImGui::End();
  return choice;
}

}  // namespace

// Runs every frame while a change is pending and does nothing otherwise. The change is applied
// only after an answer of Keep or Remap.
void tuning_dialog(App& app) {
  if (!app.pending_tuning) return;
  const std::optional<std::size_t> layer = app.pending_tuning_layer();
  // With no layer to apply the change to, the question is dropped rather than asked.
  if (!layer) {
    app.pending_tuning.reset();
    return;
  }
  // A copy, because the pending change is reset before its target is used in the last line.
  const PendingTuning pending = *app.pending_tuning;
  const TuningChoice choice = ask(question(app, pending));
  if (choice == TuningChoice::None) return;
  app.pending_tuning.reset();
  if (choice == TuningChoice::Cancel) return;
  // Keep and Remap take the same path; only the flag for moving the notes differs.
  app.apply_tuning_change(*layer, pending.to, choice == TuningChoice::Remap);
}

}  // namespace tavrin::ui::tunings
