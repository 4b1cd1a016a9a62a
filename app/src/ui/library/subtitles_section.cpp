/*
 * Edits the song's subtitles as rows of beat and text, with buttons for adding, removing, seeking
 * and exporting. Each frame works on a copy of the stored list: the rows write into it and note
 * their requests, then removal, adding and sorting are applied in that order, and the list is
 * stored once if anything changed. The shown beat decides which row is marked as current and where
 * a new subtitle goes.
 */
#include "tavrin/ui/library/subtitles.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "brevik/controls/drag.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "ostrel/song/total_order.hpp"
#include "tavrin/io/subtitle_export.hpp"
#include "tavrin/subtitles.hpp"
#include "tavrin/ui/widgets/fill_field.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::subtitles {

namespace {

using tavrin::subtitles::Subtitle;

constexpr ImU32 current_marker_blue = IM_COL32(120, 200, 255, 255);
constexpr ImU32 other_marker_grey = IM_COL32(90, 90, 90, 255);

// The tab's frame: a copy of the list the rows edit, and what they asked for.
struct SubtitleEdits {
  // Rows hold references into this list while they are drawn, so nothing may be added or erased
  // until the row loop is over.
  std::vector<Subtitle> list;
  bool changed = false;
  bool dragging = false;  // a beat is being dragged or typed into
  std::optional<std::size_t> removal = std::nullopt;
  // The beat to jump to, applied after the list has been stored.
  std::optional<float> seek = std::nullopt;
};

void overlay_switch(App& app) {
  const brevik::widgets::Response box = brevik::widgets::checkbox("overlay", "overlay", app.subtitle_overlay);
  brevik::widgets::hover_text(box, "Show the active subtitle over the sheet during playback");
  if (box.clicked) app.subtitle_overlay = !app.subtitle_overlay;
}

void current_marker(bool current) {
  widgets::styled_label(current ? "\u25B6" : "\u00B7", brevik::fonts::TextStyle::Monospace,
                        current ? current_marker_blue : other_marker_grey);
}

// Edits go straight into the copied list; removal and seeking are only recorded for
// subtitles_section to carry out.
void subtitle_row(uikit::WidgetId scope, std::size_t index, bool current, SubtitleEdits& edits) {
  Subtitle& subtitle = edits.list[index];
  // The ID follows the position, not the subtitle, so moving a row during a drag would hand the
  // drag to another subtitle.
  const uikit::WidgetId id = scope.with(index);
  ImGui::PushID(static_cast<int>(id.value));
  current_marker(current);
  ImGui::SameLine();
  const brevik::widgets::Response seek = brevik::widgets::button("seek", "\u00BB");
  brevik::widgets::hover_text(seek, "Seek here");
  // Read before the beat field runs, so it is the beat the row showed when the button was drawn.
  if (seek.clicked) edits.seek = subtitle.beat;
  ImGui::SameLine();
  const brevik::controls::Edit beat =
      brevik::controls::drag_value(id.with("beat"), subtitle.beat, {.speed = 0.1, .range = {0.0, {}}, .width = 70.0f});
  // The |= keeps what earlier rows reported; a plain assignment would let the last row overwrite
  // it.
  edits.changed |= beat.changed;
  edits.dragging |= beat.active;
  ImGui::SameLine();
  const auto [field, removed] = widgets::fill_field(
      {.id = id.with("text"), .text = &subtitle.text},
      [](widgets::FromRight& row) { return row.button("remove", "\u00D7").clicked; });
  edits.changed |= field.changed;
  if (removed) edits.removal = index;
  ImGui::PopID();
}

// Uses the same total order as the sort below, so a list that has just been sorted passes this
// test on the next frame.
bool in_beat_order(const std::vector<Subtitle>& list) {
  return std::ranges::is_sorted(list, ostrel::song::total_order_less, &Subtitle::beat);
}

void add_and_export_row(App& app, SubtitleEdits& edits, float beat) {
  if (brevik::widgets::button("add-subtitle", "+ at playhead").clicked) {
    // Appended at the end whatever its beat; the sort in subtitles_section then puts it in place.
    edits.list.push_back({"", beat});
    edits.changed = true;
  }
  const bool any = !edits.list.empty();
  ImGui::SameLine();
  const brevik::widgets::Response srt = brevik::widgets::button("export-srt", "Export .srt", {.enabled = any});
  brevik::widgets::hover_text(srt, "Write the subtitles as a SubRip file (timing from the tempo)");
  ImGui::SameLine();
  const brevik::widgets::Response vtt = brevik::widgets::button("export-vtt", ".vtt", {.enabled = any});
  brevik::widgets::hover_text(vtt, "Write the subtitles as a WebVTT file");
  // The exports write the song's stored list: edits of this frame go with the next.
  if (srt.clicked) io::export_subtitles(app, false);
  if (vtt.clicked) io::export_subtitles(app, true);
}

}  // namespace

// The beat being played, or the resting play position when there is none.
float shown_beat(const App& app) { return app.current_play_beat().value_or(app.play_position); }

void subtitles_section(App& app) {
  overlay_switch(app);
  ImGui::Separator();
  const float beat = shown_beat(app);
  SubtitleEdits edits{.list = app.model().subtitles};
  const std::optional<std::size_t> current = tavrin::subtitles::current_subtitle_index(edits.list, beat);
  // Document and song name are part of the scope, so field state doesn't carry over to another
  // song's rows.
  const uikit::WidgetId scope =
      uikit::WidgetId::of("subtitle-row").with(app.active_document_id).with(app.model().song_name);
  for (std::size_t index = 0; index < edits.list.size(); ++index) {
    // Comparing the optional with the index is false for every row when no subtitle is current.
    subtitle_row(scope, index, current == index, edits);
  }
  if (edits.removal) {
    // Done before a new subtitle is appended, while the recorded index still matches the rows as
    // drawn.
    edits.list.erase(edits.list.begin() + static_cast<std::ptrdiff_t>(*edits.removal));
    edits.changed = true;
  }
  ImGui::Separator();
  add_and_export_row(app, edits, beat);
  // A row whose beat is being dragged stays where it is; it moves into place once
  // the drag has ended.
  if (!edits.dragging && !in_beat_order(edits.list)) {
    // Stable, so subtitles on the same beat keep their order. Adding at beat 6 to the beats 4 and
    // 8 gives 4, 8, 6 and then 4, 6, 8. A stored list that was out of order is also rewritten here
    // without any user edit.
    ostrel::song::stable_sort_by_total_order(edits.list, &Subtitle::beat);
    edits.changed = true;
  }
  if (edits.changed) tavrin::subtitles::set_subtitles(app, edits.list);
  if (edits.seek) app.set_play_position(*edits.seek);
}

}  // namespace tavrin::ui::subtitles
