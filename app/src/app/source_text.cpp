#include "tavrin/app/app.hpp"

#include <algorithm>
#include <set>

#include "tavrin/edit_song/parse.hpp"

namespace tavrin {

std::string App::source_text() const { return source_draft ? *source_draft : doc.text(); }

void App::set_source_draft(std::string text) {
  source_draft = std::move(text);
  doc.document.modified = true;
}

void App::parse_source(bool keep_draft) {
  std::optional<std::filesystem::path> base;
  if (doc.document.path && doc.document.path->has_parent_path()) base = doc.document.path->parent_path();
  auto parsed = edit_song::parse_resolved(source_text(), base);
  if (!parsed) {
    source_error = parsed.error().message();
    return;
  }
  model() = std::move(*parsed);
  doc.document.modified = true;
  if (!keep_draft) source_draft.reset();
  doc.publish_changes();
  source_error.reset();
  forget_model_indexes();
  stop_playback();
}

void App::accept_source_draft() {
  if (!source_error) source_draft.reset();
}

void App::discard_source_draft() {
  source_draft.reset();
  source_error.reset();
}

void App::sync_source_text() {
  source_draft.reset();
  doc.publish_changes();
  if (std::string text = source_text(); history.current().text != text) history.checkpoint(snapshot(std::move(text)));
  history.mark_saved();
  doc.document.modified = false;
  doc.document.history.mark_saved();
  conflict.reset();
}

std::vector<std::string> App::missing_sounds() const {
  std::set<std::string> missing;
  for (const auto& layer : model().layers) {
    for (const auto& note : layer.notes) {
      if (!model().sounds.contains(note.sound)) missing.insert(note.sound);
    }
    for (const auto& instance : layer.motifs) {
      if (!model().sounds.contains(instance.sound)) missing.insert(instance.sound);
    }
  }
  return {missing.begin(), missing.end()};
}

std::string App::load_status(std::string_view name) const {
  const std::string file(name);
  if (model().layers.empty() && !model().other_layers.empty()) {
    return "Loaded " + file + ", but no song plays its " + std::to_string(model().other_layers.size()) +
           " layer(s) \u2014 add a `# Songs` block that lists them";
  }
  const std::vector<std::string> missing = missing_sounds();
  if (!missing.empty()) {
    std::string names;
    for (const std::string& sound : missing) names += (names.empty() ? "" : ", ") + sound;
    const std::string hint = model().imports.empty() ? "" : " \u2014 check that its @import files are reachable";
    return "Loaded " + file + ", but " + std::to_string(missing.size()) + " sound(s) are undefined (" + names + ")" +
           hint;
  }
  return "Loaded " + file;
}

}  // namespace tavrin
