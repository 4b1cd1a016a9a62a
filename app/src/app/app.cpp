#include "tavrin/app/app.hpp"

#include <algorithm>

#include "morvane/recent.hpp"
#include "tavrin/edit/clips.hpp"
#include "tavrin/settings/file.hpp"

namespace tavrin {

namespace {

constexpr auto status_lifetime = std::chrono::seconds(8);

}  // namespace

App::App(Bare) {}

App::App() {
  if (auto system = ostrel::system::SoundSystem::open(); system.has_output()) audio = std::move(system);
  settings::Loaded loaded = settings::load_with_notice();
  settings = std::move(loaded.settings);
  saved_settings = settings;
  accent = {settings.vividness, settings.light ? brevik::accent::Base::Light : brevik::accent::Base::Dark};
  if (loaded.notice) set_status(std::move(*loaded.notice));
  // A folder of a whole home would keep the window from opening: the catalogue comes
  // from a scan off the frame, and the quick import menu is empty until it ends.
  catalog_scan.start(settings);
  recent = morvane::recent::recent("tavrin");
}

void App::save_changed_settings(bool drag_under_way) {
  settings.light = accent.base == brevik::accent::Base::Light;
  settings.vividness = accent.vividness;
  if (drag_under_way || settings == saved_settings) return;
  settings::save(settings);
  saved_settings = settings;
}

void App::remember_recent(const std::filesystem::path& path) {
  morvane::recent::remember("tavrin", path);
  recent = morvane::recent::recent("tavrin");
}

// The model as the document held it before the edit: the one the guard let through
// last while nothing else has changed the document since, else the state the frame
// began with, else the undo history's.
const KeptModel& App::model_before_the_edit() const {
  if (const KeptModel* passed = read_back.last_passed(active_document_id, doc.changes())) return *passed;
  if (undo_frame) return undo_frame->model;
  return history.current().model;
}

bool App::reserialize(std::string_view refusal) {
  const KeptModel& before = model_before_the_edit();
  if (!read_back.passes(model(), before)) {
    model() = before.song();
    forget_model_indexes();
    set_status(std::string(refusal));
    return false;
  }
  source_draft.reset();
  doc.document.modified = true;
  doc.publish_changes();
  source_error.reset();
  song_changed = true;
  read_back.published(active_document_id, doc.changes());
  return true;
}

std::string App::window_title() const {
  return document_tab_title(doc.document.path) + (live_has_unsaved_changes() ? " *" : "") + " \u2014 Tavrin";
}

std::optional<Clock::duration> App::status_time_left(Instant now) const {
  if (!status_seen) return std::nullopt;
  return std::max(Clock::duration::zero(), status_seen->second + status_lifetime - now);
}

void App::expire_status(Instant now) {
  if (!status) {
    status_seen.reset();
    return;
  }
  if (!status_seen || status_seen->first != *status) {
    status_seen.emplace(*status, now);
    return;
  }
  if (now - status_seen->second >= status_lifetime) {
    status.reset();
    status_seen.reset();
  }
}

void App::clamp_selection() {
  const auto& layers = model().layers;
  // The sheet's note pairs name notes by index into a model that is no more.
  sheet_selection.clear();
  auto clip_exists = [&](const LayerClip& clip) {
    return clip.first < layers.size() && editing::clip_exists(layers[clip.first], clip.second);
  };
  auto& value = selection.value;
  if (auto* clips = std::get_if<Selection::Clips>(&value)) {
    std::erase_if(clips->clips, [&](const LayerClip& clip) { return !clip_exists(clip); });
    if (clips->clips.empty()) selection = {};
  } else if (const auto* track = std::get_if<Selection::Track>(&value); track && track->layer >= layers.size()) {
    selection = {};
  } else if (const auto* sound = std::get_if<Selection::Sound>(&value); sound && !model().sounds.contains(sound->name)) {
    selection = {};
  } else if (const auto* motif = std::get_if<Selection::Motif>(&value); motif && !model().motifs.contains(motif->name)) {
    selection = {};
  } else if (const auto* tuning = std::get_if<Selection::Tuning>(&value);
             tuning && !model().tunings.contains(tuning->name)) {
    selection = {};
  } else if (const auto* scale = std::get_if<Selection::Scale>(&value); scale && !model().scales.contains(scale->name)) {
    selection = {};
  } else if (const auto* wave = std::get_if<Selection::Wave>(&value); wave && !model().waves.contains(wave->name)) {
    selection = {};
  }
}

// Indexes into the old model mean other notes and layers in a replaced one: the
// next Delete would edit notes the user never picked.
void App::forget_model_indexes() {
  ++model_generation;
  sheet_selection.clear();
  selected_tracks.clear();
  if (focused_track >= model().layers.size()) focused_track = 0;
  clamp_selection();
}

}  // namespace tavrin
