#include "tavrin/ui/sheet/note_cache.hpp"

#include <algorithm>
#include <cmath>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::sheet {

namespace {

// The beats a note covers as drawn (its sample's length when it has one), earliest
// first; none when either end is no number.
std::optional<std::pair<double, double>> beats_covered(const SheetNote& note) {
  const float start = note.start;
  const float end = note.start + note.length();
  if (std::isnan(start) || std::isnan(end)) return std::nullopt;
  return std::pair<double, double>{std::min(start, end), std::max(start, end)};
}

}  // namespace

bool NoteCache::inputs_are(const App& app, bool stacked) const {
  if (!inputs_) return false;
  const Inputs& kept = *inputs_;
  return kept.model.matches(app) && kept.instance_subject == app.instance_subject &&
         kept.visible_layers == app.selected_tracks && kept.hovered_motif == app.hovered_motif &&
         kept.stacked == stacked;
}

NoteCache::Inputs NoteCache::inputs_of(const App& app, bool stacked) {
  return {ModelStamp::of(app), app.instance_subject, app.selected_tracks, app.hovered_motif, stacked};
}

void NoteCache::refresh(const App& app, bool stacked) {
  if (inputs_are(app, stacked)) return;
  inputs_ = inputs_of(app, stacked);
  collect_sheet_notes(app, notes_);
  assign_stack_lanes(notes_, stacked);
  any_editable_ = std::ranges::any_of(notes_, &SheetNote::editable);
  order_by_start();
  ++collections_;
}

void NoteCache::order_by_start() {
  by_first_.clear();
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (const auto covered = beats_covered(notes_[i])) by_first_.push_back({covered->first, covered->second, i});
  }
  std::ranges::sort(by_first_, [](const Span& a, const Span& b) { return a.first < b.first; });
  furthest_last_.resize(by_first_.size());
  double furthest = -INFINITY;
  for (std::size_t k = 0; k < by_first_.size(); ++k) {
    furthest = std::max(furthest, by_first_[k].last);
    furthest_last_[k] = furthest;
  }
}

std::span<const std::size_t> NoteCache::reaching(double first, double last) {
  reached_.clear();
  // Before `from` every note ends before `first`; from `to` on every note starts after `last`.
  const auto from = std::ranges::partition_point(furthest_last_, [&](double furthest) { return furthest < first; });
  const auto to = std::ranges::partition_point(by_first_, [&](const Span& span) { return span.first <= last; });
  for (auto k = static_cast<std::size_t>(from - furthest_last_.begin()); k < static_cast<std::size_t>(to - by_first_.begin()); ++k) {
    if (by_first_[k].last >= first) reached_.push_back(by_first_[k].note);
  }
  std::ranges::sort(reached_);
  return reached_;
}

}  // namespace tavrin::ui::sheet
