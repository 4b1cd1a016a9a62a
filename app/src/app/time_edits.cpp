/*
 * Edits the song along its time line: markers, and stretches of beats inserted, removed or scaled.
 * The time edits first refuse unusable floats without a message, then change model(), call
 * reserialize() and report through the status. Selections and the loop region are adjusted in
 * between where the edit would leave them stale.
 */
#include <algorithm>
#include <cmath>

#include "ostrel/song/total_order.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/edit/song_time.hpp"

namespace tavrin {

namespace {

using ostrel::track::format::trim_float;

// A count of beats the time line can take: NaN and the infinities would move notes
// to positions no file can hold.
bool usable_beats(float beats) { return std::isfinite(beats) && beats > 0.0f; }

}  // namespace

void App::add_marker(float beat) {
  auto& markers = model().markers;
  const std::string name = editing::numbered_name("section", "-", 1, "section", [&](const std::string& taken) {
    return std::ranges::find(markers, taken, &ostrel::track::multisong::Marker::name) != markers.end();
  });
  // NaN needs its own test because std::max(NaN, 0.0f) returns NaN. A negative beat such as -3
  // becomes 0.
  markers.push_back({name, std::isnan(beat) ? 0.0f : std::max(beat, 0.0f)});
  sort_markers();
  reserialize();
}

// Only reorders the list; the caller has to call reserialize() afterwards, as add_marker does.
void App::sort_markers() {
  ostrel::song::stable_sort_by_total_order(model().markers, &ostrel::track::multisong::Marker::beat);
}

// Returns the message to show, or nothing when the name will do. The marker at index is left out
// of the duplicate check, so it may keep its own name.
std::optional<std::string> App::marker_name_error(std::size_t index, std::string_view name) const {
  if (name.empty()) return "A marker needs a name";
  if (tamsel::split_white_space(name).size() != 1) {
    return "A marker name is one word \u2014 the format reads only the first";
  }
  if (ostrel::track::format::read_float(tamsel::trim(name))) {
    return "A marker name may not be a bare number \u2014 a jump could not tell it from a beat";
  }
  const auto& markers = model().markers;
  for (std::size_t other = 0; other < markers.size(); ++other) {
    if (other != index && markers[other].name == name) return "This song already has a marker of that name";
  }
  return std::nullopt;
}

void App::insert_time(float beat, float beats) {
  if (!usable_beats(beats) || !std::isfinite(beat)) return;
  editing::shift_song_time(model(), beat, beats);
  reserialize();
  set_status("Inserted " + trim_float(beats) + " beats at " + trim_float(beat));
}

void App::remove_time(float beat, float beats) {
  // Two finite floats can still add up to infinity, as 3e38 + 3e38 does, so the end of the range
  // is tested as well.
  if (!usable_beats(beats) || !std::isfinite(beat) || !std::isfinite(beat + beats)) return;
  editing::remove_song_time(model(), beat, beats);
  sheet_selection.clear();
  // Selected clips after a removed one would now name their neighbours.
  if (std::holds_alternative<Selection::Clips>(selection.value)) selection = {};
  // The loop may span or follow the removed beats, so it is dropped instead of being recomputed.
  loop_region.reset();
  reserialize();
  set_status("Removed " + trim_float(beats) + " beats at " + trim_float(beat));
}

void App::scale_region(std::pair<float, float> region, float factor) {
  const auto [start, end] = region;
  // Start stays fixed and only the length scales: 4..8 by 0.5 ends at 4 + 4 * 0.5 = 6, and the
  // loop region becomes 4..6.
  const float scaled_end = start + (end - start) * factor;
  // usable_beats serves here as a test for finite and positive, which also refuses an empty or
  // reversed region.
  if (!usable_beats(factor) || !usable_beats(end - start) || !std::isfinite(start) || !std::isfinite(scaled_end)) {
    return;
  }
  const std::size_t moved = editing::scale_song_region(model(), start, end, factor);
  loop_region = {start, scaled_end};
  reserialize();
  const std::string scaled =
      "Scaled " + trim_float(start) + ".." + trim_float(end) + " by " + trim_float(factor) + "\u00d7";
  set_status(moved > 0 ? scaled + " \u2014 " + std::to_string(moved) + " motif instance(s) moved but kept their length"
                       : scaled);
}

}  // namespace tavrin
