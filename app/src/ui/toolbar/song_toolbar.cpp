/*
 * Draws the row of tempo, time signature and length controls at the top of an area and returns
 * what is left below it. The controls edit the current song in place and report whether they
 * changed it; song_toolbar collects the reports and reserializes once at the end of the row. One
 * Flow is passed through them in drawing order, so a control that would cross the right edge wraps
 * to a new line.
 */
#include "tavrin/ui/toolbar/song_toolbar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brevik/controls/combo.hpp"
#include "brevik/controls/drag.hpp"
#include "brevik/widgets.hpp"
#include "tavrin/ui/widgets/flow.hpp"
#include "hover_item.hpp"

namespace tavrin::ui::toolbar {

using ui::widgets::Flow;
using ui::widgets::label;

namespace {

namespace widgets = brevik::widgets;
using brevik::controls::DragOptions;

constexpr std::array<std::uint32_t, 7> note_values = {1, 2, 4, 8, 16, 32, 64};
constexpr float drag_width = 56.0f;
constexpr float row_padding = 3.0f;

// Tempo and the tempo it ramps to; true when either changed.
bool tempo(edit_song::Song& song, Flow& flow, uikit::WidgetId row) {
  const DragOptions options{.speed = 1.0, .range = {20.0, 480.0}, .format = {.decimals = 1}, .width = drag_width};
  label(flow, "Tempo");
  flow.next(drag_width);
  bool changed = brevik::controls::drag_value(row.with("tempo"), song.bpm, options).changed;
  label(flow, "ramp to", "Tempo ramp: the song glides from the left tempo to the right one");
  flow.next(drag_width);
  // The song stores the end tempo as a ratio, so moving the start tempo moves the end with it: at
  // a ramp of 1.5, a start of 120 shows 180, and a start of 100 then shows 150.
  float end_tempo = song.bpm * song.tempo_ramp;
  if (brevik::controls::drag_value(row.with("end tempo"), end_tempo, options).changed) {
    song.tempo_ramp = ramp_to(song.bpm, end_tempo);
    changed = true;
  }
  hover_item("End tempo \u2014 the song accelerates/decelerates from start to here (= start for steady tempo)");
  return changed;
}

bool signature(edit_song::Song& song, Flow& flow, uikit::WidgetId row) {
  label(flow, "Bar",
        "Time signature \u2014 beats per bar over the note value that gets one beat, drawn as the bar lines in the sheet");
  flow.next(40.0f);
  bool changed = brevik::controls::drag_value(row.with("beats per bar"), song.signature.beats_per_bar,
                                              {.speed = 0.1, .range = {1.0, 32.0}, .width = 40.0f})
                     .changed;
  label(flow, "/");
  std::vector<std::string> entries;
  // Stays empty when the beat unit is not in the table; the combo then has no entry to mark but
  // still gets the unit as its text.
  std::optional<std::size_t> marked;
  for (std::size_t index = 0; index < note_values.size(); ++index) {
    entries.push_back(std::to_string(note_values[index]));
    if (note_values[index] == song.signature.beat_unit) marked = index;
  }
  flow.next(48.0f);
  const auto picked = brevik::controls::combo(row.with("note value"), std::to_string(song.signature.beat_unit), entries,
                                              {.width = 48.0f, .selected = marked});
  if (picked && note_values[*picked] != song.signature.beat_unit) {
    song.signature.beat_unit = note_values[*picked];
    changed = true;
  }
  return changed;
}

bool length(App& app, Flow& flow, uikit::WidgetId row) {
  edit_song::Song& song = app.model();
  label(flow, "Length", "Beats after which the song ends and its jumps are evaluated \u2014 off lets the last note decide");
  flow.next(ImGui::GetFrameHeight());
  bool changed = false;
  if (widgets::checkbox(std::to_string(row.with("length set").value), "", song.length.has_value()).clicked) {
    // Switching the length on starts it at the content's end beat; switching it off drops the
    // value.
    song.length = song.length ? std::nullopt : std::optional(app.content_end_beat());
    changed = true;
  }
  if (song.length) {
    flow.next(drag_width);
    // The drag stands left of || so that it is drawn even in the frame where the checkbox already
    // set changed; the other way round it would be skipped for that frame.
    changed = brevik::controls::drag_value(row.with("length"), *song.length,
                                           {.speed = 0.25, .range = {0.25, std::nullopt}, .format = {.decimals = 2},
                                            .width = drag_width})
                  .changed ||
              changed;
  }
  return changed;
}

}  // namespace

// The ratio of end to start tempo: 120 to 180 gives 1.5. A smaller ratio than 0.001 is raised to
// it, and a start tempo that is zero, negative or NaN gives a steady 1.0.
float ramp_to(float tempo, float end_tempo) { return tempo > 0.0f ? std::max(end_tempo / tempo, 0.001f) : 1.0f; }

brevik::Rect song_toolbar(App& app, const brevik::Rect& area) {
  // The controls belong to this document's current song: another song's drag never
  // lands here.
  const uikit::WidgetId row =
      uikit::WidgetId::of("song-toolbar").with(app.active_document_id).with(app.model().song_name);
  ImGui::PushClipRect(area.min, area.max, true);
  ImGui::SetCursorScreenPos({area.min.x + row_padding, area.min.y + row_padding});
  ImGui::BeginGroup();
  Flow flow(area.max.x - row_padding);
  bool changed = tempo(app.model(), flow, row);
  flow.next(1.0f);
  widgets::vertical_separator();
  // As with the length drag, the call comes before || so that no control is left out after an
  // earlier one changed.
  changed = signature(app.model(), flow, row) || changed;
  changed = length(app, flow, row) || changed;
  ImGui::EndGroup();
  ImGui::PopClipRect();
  // EndGroup made the whole row one item, so its rectangle gives the bottom even after wrapping to
  // several lines. A row taller than the area is cut at the area's own bottom.
  const float bottom = std::min(ImGui::GetItemRectMax().y + row_padding, area.max.y);
  ImGui::GetWindowDrawList()->AddLine({area.min.x, bottom - 0.5f}, {area.max.x, bottom - 0.5f},
                                      ImGui::GetColorU32(ImGuiCol_Separator));
  if (changed) app.reserialize();
  return {{area.min.x, bottom}, area.max};
}

}  // namespace tavrin::ui::toolbar
