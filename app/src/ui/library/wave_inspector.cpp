// The inspector of a custom wave: its name, its points drawn and listed, a test tone.

#include <imgui.h>

#include <chrono>
#include <optional>
#include <vector>

#include "brevik/controls/disabled.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/waveform.hpp"
#include "tavrin/ui/inspector/rows.hpp"
#include "tavrin/ui/library/item_inspector.hpp"
#include "tavrin/ui/library/waves.hpp"
#include "tavrin/ui/widgets/visible_rows.hpp"

namespace tavrin::ui::waves {

namespace {

namespace controls = brevik::controls;
using ostrel::song::WavePoint;

constexpr float preview_frequency = 220.0f;
constexpr std::chrono::duration<double> preview_length{0.7};

// A sine at 220 Hz for 0.7 s whose table is the wave: the wave's own sound, without
// an envelope.
void play_wave_tone(App& app, const std::vector<WavePoint>& points) {
  ostrel::song::Sound sound;
  sound.harmonics.push_back({.wave = "sine", .multiplier = 1.0f, .weight = 0.6f});
  ostrel::synth::Voice voice(sound, preview_frequency, preview_length);
  app.play_preview(std::move(voice).with_tables({ostrel::waveform::sample_wave(points, wave_table_size)}));
}

bool point_row(uikit::WidgetId scope, WavePoint& point, std::size_t index) {
  const uikit::WidgetId row = scope.with("point").with(std::uint64_t{index});
  bool changed = false;
  ImGui::SetNextItemWidth(90.0f);
  changed |= controls::drag_value(row.with("x"), point.x,
                                  {.speed = 0.01, .range = {0.0, 1.0}, .format = {.decimals = 3, .prefix = "x "}})
                 .changed;
  ImGui::SameLine();
  ImGui::SetNextItemWidth(90.0f);
  changed |= controls::drag_value(row.with("y"), point.y,
                                  {.speed = 0.01, .range = {-1.0, 1.0}, .format = {.decimals = 3, .prefix = "y "}})
                 .changed;
  ImGui::SameLine();
  changed |= inspector::toggle("in", "in", point.curve.eases_in);
  ImGui::SameLine();
  changed |= inspector::toggle("out", "out", point.curve.eases_out);
  return changed;
}

// One row per point, drawn only where the panel shows them; a "×" (offered while the
// wave has two points or more) removes its point once every row is drawn.
bool point_rows(uikit::WidgetId scope, std::vector<WavePoint>& points) {
  brevik::widgets::label("Points \u2014 x = phase 0..1, y = amplitude -1..1, curve = shape to next point");
  const bool removable = points.size() >= 2;
  bool changed = false;
  std::optional<std::size_t> removal;
  widgets::visible_rows(points.size(), [&](std::size_t index) {
    ImGui::PushID(static_cast<int>(index));
    changed |= point_row(scope, points[index], index);
    if (removable) {
      ImGui::SameLine();
      if (brevik::widgets::button("remove", "\u00d7").clicked) removal = index;
    }
    ImGui::PopID();
  });
  changed |= library::erase_marked(points, removal);
  return changed;
}

// The editor, the preview and "+ Point" buttons and the table; a tone is played at
// once, and an imported wave takes no edit.
bool wave_rows(App& app, uikit::WidgetId scope, std::vector<WavePoint>& points, bool read_only) {
  const uikit::WidgetId editor = scope.with("editor");
  bool changed = false;
  {
    const controls::Disabled disabled(read_only);
    changed |= point_editor(editor, points);
  }
  brevik::widgets::label(
      "Drag a point; double-click to add one, right-click a point to delete it. The wave wraps (last point to first).");
  const brevik::widgets::Response preview = brevik::widgets::button("wave-preview", "\u25b6 Preview");
  brevik::widgets::hover_text(preview, "Play a tone using this wave");
  ImGui::SameLine();
  {
    const controls::Disabled disabled(read_only);
    if (brevik::widgets::button("wave-add-point", "+ Point").clicked) {
      points.push_back({.x = 0.5f, .y = 0.0f, .curve = ostrel::song::CurveShape::ease()});
      changed = true;
    }
    ImGui::Separator();
    changed |= point_rows(scope, points);
  }
  if (changed) sort_edited_points(editor, points);
  if (preview.clicked) play_wave_tone(app, points);
  return changed;
}

}  // namespace

void wave_inspector(App& app, const std::string& name) {
  library::item_inspector<std::vector<WavePoint>>(
      app, name, {.rename_id = "wave_rename", .scope_id = "wave-inspector", .delete_label = "Delete wave"},
      {&edit_song::Song::waves, &edit_song::Song::wave_origins, &App::rename_wave, &App::delete_wave},
      [&app](uikit::WidgetId scope, std::vector<WavePoint>& points, bool read_only) {
        return wave_rows(app, scope, points, read_only);
      });
}

}  // namespace tavrin::ui::waves
