/*
 * Asks what to do with a pending recording whose target file already exists, in a fixed window
 * centred on the main viewport for as long as the recording is pending. The answer is kept until
 * the window has ended and only then passed on.
 */
#include "tavrin/ui/recording_dialog.hpp"

#include <imgui.h>

#include "tamsel/unicode.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/recording.hpp"

namespace tavrin::ui {

void recording_dialog(App& app) {
  if (!app.files->pending_recording) return;
  // A file name need not be valid UTF-8, which ImGui expects of its text, so it is converted
  // first.
  const std::string label =
      tamsel::to_valid_utf8(app.files->pending_recording->target.filename().native()) + " already exists.";
  std::optional<io::ExistingTake> choice;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags fixed = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize;
  if (ImGui::Begin("Recording exists", nullptr, fixed)) {
    ImGui::TextUnformatted(label.c_str());
    if (ImGui::Button("Overwrite")) choice = io::ExistingTake::Overwrite;
    ImGui::SameLine();
    if (ImGui::Button("Keep both")) choice = io::ExistingTake::KeepBoth;
    ImGui::SameLine();
    if (ImGui::Button("Discard")) choice = io::ExistingTake::Discard;
  }
  // ImGui requires End after every Begin, even one that returned false, so it stands outside the
  // condition.
  ImGui::End();
  if (choice) io::answer_existing_recording(app, *choice);
}

}  // namespace tavrin::ui
