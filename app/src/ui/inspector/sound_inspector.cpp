/*
 * Draws the inspector of one sound: its name, sung voice, sample zones, synthesis rows and action
 * buttons. The rows edit a copy of the sound and raise a shared `changed` flag, and the copy goes
 * back into the model only at the end of the frame, for a sound the document owns. Audio files are
 * loaded elsewhere: this code asks for them, then draws whatever the app has cached or reports as
 * failed. Clicks that would alter a list while it is being walked are remembered and applied after
 * the loop.
 */
#include "tavrin/ui/inspector/sound_inspector.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/controls/slider.hpp"
#include "brevik/widgets.hpp"
#include "orvox/voice.hpp"
#include "tavrin/io/sample_sound.hpp"
#include "tavrin/io/targets.hpp"
#include "tavrin/ui/inspector/lists.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"
#include "tavrin/ui/widgets/rename_field.hpp"

namespace tavrin::ui::inspector::sound {

namespace {

namespace widgets = brevik::widgets;
namespace controls = brevik::controls;
using ostrel::song::Sound;
using ostrel::song::VoiceParam;
using ui::widgets::Flow;

constexpr ImU32 note_grey = IM_COL32(150, 150, 150, 255);
constexpr ImU32 warning_amber = IM_COL32(220, 180, 80, 255);
constexpr float voice_combo_width = 140.0f;
constexpr float zone_box_width = 56.0f;
constexpr float bound_field_width = 60.0f;

// Entry 0 stands for an empty voice string and is never stored itself. The other entries are
// stored exactly as written here.
const std::array<std::string, 6> voice_entries{"none (synth)", "male", "female", "child", "robot", "ghost"};

// Ties a slider to its two sources: `param` finds the override in the sound, and `preset` picks
// the matching member of the voice's preset values. Note that max comes before min in the
// initializers.
struct VoiceRow {
  std::string_view label;
  VoiceParam param;
  float VoiceValues::*preset;
  float max;
  float min;
};

const std::array<VoiceRow, 4> voice_rows{{
    {"Formant", VoiceParam::FormantShift, &VoiceValues::formant, 2.0f, 0.5f},
    {"Tilt", VoiceParam::Tilt, &VoiceValues::tilt, 1.0f, 0.0f},
    {"Breath", VoiceParam::Breathiness, &VoiceValues::breath, 1.0f, 0.0f},
    {"Vibrato", VoiceParam::Vibrato, &VoiceValues::vibrato, 1.0f, 0.0f},
}};

void grey_note(std::string_view text) { ui::widgets::wrapped_label(text, note_grey); }

// Puts the cursor at a fixed distance from the label's start rather than its end, so the sliders
// line up whatever the label's length.
void boxed_label(std::string_view text) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  widgets::label(text);
  ImGui::SameLine();
  ImGui::SetCursorScreenPos({at.x + 56.0f, at.y});
}

// An empty voice selects entry 0 and "robot" selects entry 4. A name outside the list selects
// nothing and is shown by its own text, so it survives until the user picks something else.
void voice_choice(uikit::WidgetId scope, Sound& sound, bool& changed) {
  Flow row;
  ui::widgets::label(row, "Voice", {}, voice_combo_width);
  row.next(voice_combo_width);
  const auto current = std::ranges::find(voice_entries, sound.voice);
  const std::optional<std::size_t> selected =
      sound.voice.empty()                 ? std::optional<std::size_t>(0)
      : current == voice_entries.end()    ? std::nullopt
                                          : std::optional<std::size_t>(current - voice_entries.begin());
  const auto picked = controls::combo(scope.with("voice"), sound.voice.empty() ? voice_entries[0] : sound.voice,
                                      voice_entries, {.width = voice_combo_width, .selected = selected});
  if (!picked) return;
  // Entry 0 is turned back into the empty string that the rest of the inspector tests for.
  sound.voice = *picked == 0 ? std::string() : voice_entries[*picked];
  changed = true;
}

// Shows the override if there is one, else the preset value. Moving the slider creates the
// override or updates it, and the reset button deletes it so that the preset applies again.
bool voice_param_row(uikit::WidgetId scope, Sound& sound, const VoiceRow& row, const VoiceValues& preset) {
  auto& overrides = sound.voice_overrides;
  const auto has = [&](const auto& entry) { return entry.param == row.param; };
  const auto found = std::ranges::find_if(overrides, has);
  const bool overridden = found != overrides.end();
  float value = overridden ? found->value : preset.*row.preset;
  boxed_label(row.label);
  bool changed = false;
  if (controls::slider(scope.with(row.label), value, {.min = row.min, .max = row.max, .width = 160.0f}).changed) {
    if (overridden) {
      found->value = value;
    } else {
      // This may move the vector's storage and leave `found` invalid, so `found` is used only on
      // the branch where an override already existed.
      overrides.push_back({row.param, value});
    }
    changed = true;
  }
  // Tests the state from before the slider, so the reset button first appears in the frame after
  // an override is made.
  if (!overridden) return changed;
  Flow rest = Flow::after_last_item();
  // All four rows use the id "voice-reset", so the parameter's number keeps their buttons apart.
  ImGui::PushID(static_cast<int>(row.param));
  const widgets::Response reset = ui::widgets::button(rest, "voice-reset", "\u21ba");
  ImGui::PopID();
  widgets::hover_text(reset, "reset to preset value");
  if (!reset.clicked) return changed;
  // Erases all entries for this parameter, so a duplicate further down the list can't take over
  // after a reset.
  std::erase_if(overrides, has);
  return true;
}

// Without a voice only the combo is drawn. The choice is made first, so a voice picked in this
// frame already shows its sliders and preset.
void voice_block(uikit::WidgetId scope, Sound& sound, bool& changed) {
  voice_choice(scope, sound, changed);
  if (sound.voice.empty()) return;
  grey_note("sung via orvox; harmonics/envelope below are ignored");
  const VoiceValues preset = voice_preset(sound.voice);
  for (const VoiceRow& row : voice_rows) changed |= voice_param_row(scope, sound, row, preset);
  boxed_label("Ensemble");
  // The track reaches 8 singers; a larger ensemble from the document is shown as
  // it is and kept until the user moves the slider.
  int singers = static_cast<int>(std::min(sound.ensemble, ostrel::song::max_ensemble_singers));
  const controls::Edit ensemble =
      controls::slider(scope.with("ensemble"), singers, {.min = 0.0, .max = 8.0, .width = 160.0f});
  widgets::hover_text(widgets::last_item(), "Number of singers stacked with slight detune and timing spread \u2014 0 is a single voice");
  if (ensemble.changed) {
    // Clamped while still signed, because a negative number cast to the unsigned type would become
    // a huge count.
    sound.ensemble = static_cast<std::uint64_t>(std::clamp(singers, 0, 8));
    changed = true;
  }
}

// The box of a zone: the waveform once its file is decoded (off the frame), else an
// empty placeholder.
void zone_box(const App& app, const std::optional<std::string>& file) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const brevik::Rect box{at, {at.x + zone_box_width, at.y + 20.0f}};
  // Painting on the draw list does not move the cursor, so the dummy item reserves the box's space
  // in the row.
  ImGui::Dummy({zone_box_width, 20.0f});
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  painter.AddRectFilled(box.min, box.max, IM_COL32(24, 24, 24, 255), 2.0f);
  if (!file) return;
  if (const CachedAudio* audio = app.cached_audio(*file)) sheet::draw::draw_waveform(painter, box, audio->samples);
}

// An open side of a zone shows as infinity; a bounded one has a field.
std::string_view open_bound(float bound) { return bound < 0.0f ? "\u2212\u221e" : "\u221e"; }
// Gives the width of whichever form the bound takes, so that the ".." before the upper bound can
// announce what follows it.
float bound_width(float bound) { return std::isinf(bound) ? Flow::plain(open_bound(bound)) : bound_field_width; }

// A zone has two forms: one that covers all pitches shows a "limit" button, and a bounded one
// shows its two sides and an "all" button. Returns true when either bound was written.
bool zone_range(Flow& row, uikit::WidgetId id, ostrel::song::SampleZone& zone) {
  if (zone.covers_all()) {
    ui::widgets::label(row, "all pitches", {}, Flow::framed("limit"));
    const widgets::Response limit = ui::widgets::button(row, "zone-limit", "limit");
    widgets::hover_text(limit, "restrict this file to a pitch range");
    if (!limit.clicked) return false;
    // A new limit starts one octave to each side of pitch 0.
    zone.low = -12.0f;
    zone.high = 12.0f;
    return true;
  }
  // An open side stays open: only a bounded side has a field.
  bool changed = false;
  // Walks pointers to the two bounds so both share one body. Comparing the pointer with &zone.low
  // tells which side is being drawn, for the field's id and for the ".." that goes between them.
  for (float* bound : {&zone.low, &zone.high}) {
    if (std::isinf(*bound)) {
      row.next(bound_width(*bound));
      widgets::label(open_bound(*bound), true);
    } else {
      row.next(bound_field_width);
      ImGui::SetNextItemWidth(bound_field_width);
      changed |= controls::drag_value(id.with(bound == &zone.low ? "low" : "high"), *bound,
                                      {.speed = 1.0, .range = {-96.0, 96.0}, .format = {.decimals = 1}})
                     .changed;
    }
    if (bound == &zone.low) ui::widgets::label(row, "..", {}, bound_width(zone.high));
  }
  const widgets::Response all = ui::widgets::button(row, "zone-all", "all");
  widgets::hover_text(all, "cover every pitch again");
  if (!all.clicked) return changed;
  // Opens both sides, including one that was bounded while the other was already infinite.
  zone.low = -std::numeric_limits<float>::infinity();
  zone.high = std::numeric_limits<float>::infinity();
  return true;
}

// A zone file that would not decode shows an empty box; the end of its row names the
// file, with why as its hover text, until the file changes on disk.
void unreadable_zone_note(Flow& row, const App& app, const std::optional<std::string>& file) {
  if (!file) return;
  // A null result means no failure is recorded for the file, so the row ends without a note.
  const FailedAudio* failed = app.audio_failure(*file);
  if (failed == nullptr) return;
  const std::string note = io::unreadable_audio_text(*file);
  row.next(Flow::plain(note));
  ui::widgets::hover_label(note, failed->message, warning_amber);
}

// Draws the add button, a row for each zone and a closing note on how the samples combine with the
// synth. Zones are identified by index, so after a removal the later zones take over the ids of
// the ones before them.
void zones(App& app, uikit::WidgetId scope, const std::string& name, Sound& sound, bool& changed) {
  Flow heading;
  ui::widgets::label(heading, "Samples", {}, Flow::framed("+ Sample"));
  const widgets::Response add = ui::widgets::button(heading, "zone-add", "+ Sample");
  widgets::hover_text(add, "Add an audio file as a pitch zone (WAV/MP3/OGG/FLAC)");
  // The dialog answers in a later frame; its file is added as a zone then.
  if (add.clicked) io::pick_audio_file(app, name);
  // Only the index is kept during the loop. Erasing there would shift the later zones and leave
  // the `zone` reference pointing at the wrong element.
  std::optional<std::size_t> removal;
  for (std::size_t index = 0; index < sound.sample_zones.size(); ++index) {
    auto& zone = sound.sample_zones[index];
    // The button ids inside a row are the same for each zone, and the index tells them apart.
    ImGui::PushID(static_cast<int>(index));
    const std::optional<std::string> file = app.model().sample_file(zone);
    Flow row;
    row.next(zone_box_width);
    zone_box(app, file);
    ui::widgets::label(row, file.value_or(""));
    changed |= zone_range(row, scope.with("zone").with(index), zone);
    if (ui::widgets::button(row, "zone-remove", "\u00d7").clicked) removal = index;
    unreadable_zone_note(row, app, file);
    ImGui::PopID();
  }
  if (removal) {
    sound.sample_zones.erase(sound.sample_zones.begin() + static_cast<std::ptrdiff_t>(*removal));
    changed = true;
  }
  if (sound.sample_zones.empty()) return;
  // With no harmonics and no noise the samples are the only source, so the sampler text is chosen.
  // A single harmonic or a noise of 0.1 selects the layered text.
  grey_note(sound.harmonics.empty() && !(sound.noise > 0.0f)
                ? "sampler \u2014 a note's pitch sets playback speed (0 = original), the file plays to its end"
                : "sample layered on top of the synth below");
}

// The zone files are decoded on the loader's thread; a file that failed is asked
// for again only once it has changed on disk.
void preload_zone_files(App& app, const Sound& sound) {
  const std::optional<std::filesystem::path> folder = io::document_folder(app);
  for (const auto& zone : sound.sample_zones) {
    if (const auto file = app.model().sample_file(zone)) app.preload_audio(*file, folder);
  }
}

// Carries the clicked button out of the drawing code, so the caller decides when to act.
enum class Action { None, Preview, Duplicate, Delete };

// Returns at the first click, so the buttons after the clicked one are not drawn in that frame.
Action action_buttons() {
  ImGui::Separator();
  if (widgets::button("sound-preview", "Preview").clicked) return Action::Preview;
  if (widgets::button("sound-duplicate", "Duplicate").clicked) return Action::Duplicate;
  if (widgets::button("sound-delete", "Delete sound").clicked) return Action::Delete;
  return Action::None;
}

}  // namespace

// A name that orvox does not know falls back to the "male" preset, so the sliders still have
// values to start from. The order of the returned values must match the members of VoiceValues.
VoiceValues voice_preset(std::string_view name) {
  const auto voice = orvox::voice::Voice::from_str(name);
  const auto values = voice ? *voice : *orvox::voice::Voice::from_str("male");
  return {values.formant_shift, values.tilt, values.breathiness, values.vibrato};
}

// The order matters here: a rename can change what is selected, so the selection and the model are
// checked before the sound is read.
void sound_inspector(App& app, const std::string& name) {
  const uikit::WidgetId scope = uikit::WidgetId::of("sound").with(app.active_document_id).with(name);
  if (const auto typed = tavrin::ui::widgets::rename_field(
          "Name", uikit::WidgetId::of("sound_rename").with(app.active_document_id).with(name), name)) {
    app.rename_sound(name, *typed);
  }
  // Stops when this sound is no longer the selected one, for example after the rename above has
  // moved the selection.
  if (app.selection != Selection{Selection::Sound{name}}) return;
  const auto found = app.model().sounds.find(name);
  if (found == app.model().sounds.end()) return;
  preload_zone_files(app, found->second);
  const bool own = app.model().own_sounds.contains(name);
  if (!own) {
    ui::widgets::wrapped_label("imported \u2014 edits are not saved; duplicate to make a local copy", warning_amber);
  }
  ImGui::Separator();
  // A copy, written back once the rows are drawn.
  Sound sound = found->second;
  bool changed = false;
  {
    // The guard greys out the editing rows of an imported sound and ends with this block, so
    // Preview, Duplicate and Delete below stay usable.
    controls::Disabled read_only(!own);
    voice_block(scope, sound, changed);
    ImGui::Separator();
    zones(app, scope, name, sound, changed);
    ImGui::Separator();
    changed |= synthesis_section(scope, sound, names_of(app.model().waves));
  }
  // An action returns before the write-back and drops the copy. After a delete, the assignment
  // through sounds[name] below would create the sound again.
  switch (action_buttons()) {
    case Action::Preview: app.preview_sound(name); return;
    case Action::Duplicate: app.duplicate_sound(name); return;
    case Action::Delete: app.delete_sound(name); return;
    case Action::None: break;
  }
  // Ownership is checked here as well as by the disabled rows, so an imported sound is never
  // written back.
  if (!changed || !own) return;
  app.model().sounds[name] = std::move(sound);
  app.reserialize();
}

}  // namespace tavrin::ui::inspector::sound
