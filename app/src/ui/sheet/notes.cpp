#include "tavrin/ui/sheet/notes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>

#include "ostrel/waveform.hpp"
#include "tamsel/saturate.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/sheet_ops.hpp"

namespace tavrin::ui::sheet {

namespace {

namespace song = ostrel::song;
using Layer = ostrel::track::multisong::Layer;

constexpr std::uint8_t opaque = 255;
constexpr std::uint8_t hidden_layer_alpha = 55;
constexpr std::uint8_t motif_ghost_alpha = 210;
constexpr std::uint8_t hidden_motif_ghost_alpha = 60;
constexpr std::uint8_t subtrack_ghost_alpha = 160;
constexpr std::uint8_t hidden_subtrack_ghost_alpha = 50;
constexpr std::uint8_t background_alpha = 30;
constexpr std::uint8_t hidden_placed_note_alpha = 60;
// Notes closer than this in time count as touching, not overlapping.
constexpr float overlap_slack = 0.0001f;

const Layer* layer_named(const edit_song::Song& model, std::string_view name) {
  const auto named = [&](const Layer& layer) { return layer.name == name; };
  if (const auto found = std::ranges::find_if(model.layers, named); found != model.layers.end()) return &*found;
  if (const auto found = std::ranges::find_if(model.other_layers, named); found != model.other_layers.end()) {
    return &*found;
  }
  return nullptr;
}

SheetNote placed_note(ResolvedNote resolved, std::size_t band, draw::Rgba colour,
                      std::vector<song::WavePoint> volume_curve = {}) {
  SheetNote out;
  out.set_detail({.pitch_curve = std::move(resolved.pitch_curve),
                  .volume_curve = std::move(volume_curve),
                  .text = std::move(resolved.text)});
  out.band = static_cast<std::uint32_t>(band);
  out.pitch = resolved.pitch;
  out.start = resolved.start;
  out.duration = resolved.duration;
  out.colour = colour;
  return out;
}

// What the notes of one run of a sound share: the layer's colour of it and whether
// the sound plays recordings at all. A layer's notes mostly come in long runs of one
// sound, so each run looks the sound up once.
struct SoundRun {
  const std::string* sound = nullptr;
  draw::Rgba colour;
  bool sampled = false;

  void follow(const edit_song::Song& model, std::size_t layer, const std::string& next, std::uint8_t alpha) {
    if (sound && *sound == next) return;
    sound = &next;
    colour = draw::note_color(layer, next).with_alpha(alpha);
    const auto found = model.sounds.find(next);
    sampled = found != model.sounds.end() && !found->second.sample_zones.empty();
  }
};

// Visits what each placement of the layer places, motifs first, with the strength
// and outline its ghosts are drawn with.
template <typename Visit>
void for_each_placed(const SongSource& source, std::size_t index, Visit visit) {
  const edit_song::Song& model = source.model;
  const Layer& layer = model.layers[index];
  const bool visible = source.visible(index);
  const std::uint8_t motif_alpha = visible ? motif_ghost_alpha : hidden_motif_ghost_alpha;
  for (const auto& placed : layer.motifs) {
    const auto motif = model.motifs.find(placed.motif);
    if (motif == model.motifs.end()) continue;
    const bool hovered = source.hovered_motif && *source.hovered_motif == placed.motif;
    visit(PlacementView::of(placed), std::span<const song::Note>(motif->second), motif_alpha, hovered);
  }
  const std::uint8_t subtrack_alpha = visible ? subtrack_ghost_alpha : hidden_subtrack_ghost_alpha;
  for (const auto& placed : layer.subtracks) {
    if (const Layer* inner = layer_named(model, placed.layer)) {
      visit(PlacementView::of(placed), std::span<const song::Note>(inner->notes), subtrack_alpha, false);
    }
  }
}

}  // namespace

SongSource SongSource::of(const App& app) {
  return {app.model(), app.selected_tracks, app.hovered_motif, &app};
}

void collect_layer_notes(const SongSource& source, std::size_t index, std::vector<SheetNote>& out) {
  const Layer& layer = source.model.layers[index];
  const bool visible = source.visible(index);
  out.reserve(out.size() + layer.notes.size());
  SoundRun run;
  for (std::size_t i = 0; i < layer.notes.size(); ++i) {
    const song::Note& note = layer.notes[i];
    run.follow(source.model, index, note.sound, visible ? opaque : hidden_layer_alpha);
    SheetNote& sheet = out.emplace_back();
    SheetNote::Detail detail{.volume_curve = note.volume_curve(), .text = note.text()};
    note.write_pitch_curve(detail.pitch_curve);
    if (run.sampled) {
      detail.sample_file = sample_note_file(source.model, note.sound, note.pitch);
      if (detail.sample_file && source.decoded) {
        detail.sample_beats = source.decoded->sample_note_beats(note.sound, note.pitch);
      }
    }
    sheet.set_detail(std::move(detail));
    sheet.reach(index, i);
    sheet.band = static_cast<std::uint32_t>(index);
    sheet.pitch = note.pitch;
    sheet.start = note.start;
    sheet.duration = note.duration();
    sheet.colour = run.colour;
    sheet.volume = note.volume;
    sheet.editable = visible;
  }
}

// The room for every ghost is taken at once: a layer may place a motif hundreds of
// thousands of times, and growing the list as it fills would copy its ghosts again
// and again.
void collect_layer_ghosts(const SongSource& source, std::size_t index, std::vector<SheetNote>& out) {
  std::size_t placed_notes = 0;
  for_each_placed(source, index, [&](const PlacementView&, std::span<const song::Note> notes, std::uint8_t, bool) {
    placed_notes += notes.size();
  });
  out.reserve(out.size() + placed_notes);
  for_each_placed(source, index,
                  [&](const PlacementView& view, std::span<const song::Note> notes, std::uint8_t alpha, bool outline) {
                    push_instance_ghosts(out, index, view, notes, alpha, outline);
                  });
}

namespace {

void collect_song(const App& app, std::vector<SheetNote>& out) {
  const SongSource source = SongSource::of(app);
  const std::vector<bool> shown = shown_layers(source.model.layers);
  for (std::size_t index = 0; index < shown.size(); ++index) {
    if (!shown[index]) continue;
    collect_layer_notes(source, index, out);
    collect_layer_ghosts(source, index, out);
  }
}

void collect_motif(const App& app, const std::string& name, std::vector<SheetNote>& out) {
  const auto motif = app.model().motifs.find(name);
  if (motif == app.model().motifs.end()) return;
  const bool editable = !app.model().motif_origins.contains(name);
  const draw::Rgba colour = draw::motif_color(name);
  for (std::size_t i = 0; i < motif->second.size(); ++i) {
    const song::Note& note = motif->second[i];
    SheetNote sheet;
    sheet.set_detail({.pitch_curve = note.pitch_curve(), .volume_curve = note.volume_curve(), .text = note.text()});
    sheet.reach(sheet_ops::motif_row, i);
    sheet.pitch = note.pitch;
    sheet.start = note.start;
    sheet.duration = note.duration();
    sheet.colour = colour;
    sheet.volume = note.volume;
    sheet.editable = editable;
    out.push_back(std::move(sheet));
  }
}

// The song behind a placement edited in place: every layer faint, whatever the mix.
void collect_background(const App& app, std::pair<std::size_t, std::size_t> edited, std::vector<SheetNote>& out) {
  const edit_song::Song& model = app.model();
  for (std::size_t l = 0; l < model.layers.size(); ++l) {
    const Layer& layer = model.layers[l];
    for (const song::Note& note : layer.notes) {
      ResolvedNote plain{note.pitch_curve(), note.pitch, note.start, note.duration(), note.text()};
      out.push_back(placed_note(std::move(plain), l, draw::note_color(l, note.sound).with_alpha(background_alpha)));
    }
    for (std::size_t j = 0; j < layer.motifs.size(); ++j) {
      const auto motif = model.motifs.find(layer.motifs[j].motif);
      if (motif == model.motifs.end() || std::pair{l, j} == edited) continue;
      push_instance_ghosts(out, l, PlacementView::of(layer.motifs[j]), motif->second, background_alpha, false);
    }
  }
}

void collect_instance(const App& app, std::pair<std::size_t, std::size_t> edited, std::vector<SheetNote>& out) {
  collect_background(app, edited, out);
  const edit_song::Song& model = app.model();
  const auto [layer, index] = edited;
  if (layer >= model.layers.size() || index >= model.layers[layer].motifs.size()) return;
  const song::MotifInstance& placed = model.layers[layer].motifs[index];
  const auto motif = model.motifs.find(placed.motif);
  if (motif == model.motifs.end()) return;
  const PlacementView view = PlacementView::of(placed);
  const draw::Rgba colour = draw::motif_color(placed.motif);
  for (std::size_t i = 0; i < motif->second.size(); ++i) {
    const song::Note& note = motif->second[i];
    const bool hidden = view.hides(i);
    SheetNote sheet = placed_note(resolve_instance_note(view, note, i), 0,
                                  colour.with_alpha(hidden ? hidden_placed_note_alpha : opaque), note.volume_curve());
    sheet.reach(sheet_ops::instance_row, i);
    // The lane writes a placed note's volume into its override: show that.
    const song::NoteOverride* change = song::find_override(placed.overrides, i);
    sheet.volume = change && change->volume ? *change->volume : note.volume;
    sheet.editable = !hidden;
    out.push_back(std::move(sheet));
  }
}

// The total order of 32-bit floats, with -0 before +0 and NaN at the ends.
bool total_less(float a, float b) { return std::strong_order(a, b) < 0; }

// The lanes of one sweep: those in use, earliest end on top, and the freed ones,
// lowest index on top, so that each note takes the lowest lane free at its start in
// logarithmic time, whatever the number of notes that overlap.
class LaneSweep {
 public:
  // The lowest lane free at `start` for a note lasting until `end`.
  std::size_t take(float start, float end) {
    const float free_from = start + overlap_slack;
    while (!busy_.empty() && busy_.top().first <= free_from) {
      free_.push(busy_.top().second);
      busy_.pop();
    }
    std::size_t lane = count_;
    // A start that is no number finds no lane free; it opens one of its own.
    if (!std::isnan(free_from) && !free_.empty()) {
      lane = free_.top();
      free_.pop();
    } else {
      ++count_;
    }
    // A lane whose end is no number is never free again.
    if (!std::isnan(end)) busy_.push({end, lane});
    return lane;
  }
  std::size_t count() const { return count_; }
  void clear() {
    busy_ = {};
    free_ = {};
    count_ = 0;
  }

 private:
  using Busy = std::pair<float, std::size_t>;
  std::priority_queue<Busy, std::vector<Busy>, std::greater<>> busy_;
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> free_;
  std::size_t count_ = 0;
};

// The most lanes a row keeps count of; past them, the last lane takes the rest.
constexpr std::size_t most_lanes = std::numeric_limits<std::uint16_t>::max();
std::uint16_t lane_count_of(std::size_t count) { return static_cast<std::uint16_t>(std::min(count, most_lanes)); }
std::uint16_t lane_of(std::size_t lane) { return static_cast<std::uint16_t>(std::min(lane, most_lanes - 1)); }

bool starts_before(const SheetNote* a, const SheetNote* b) { return total_less(a->start, b->start); }

// A layer's notes mostly come in order of their start, so the sort is skipped then.
void sweep_lanes(std::span<SheetNote*> group) {
  if (!std::ranges::is_sorted(group, starts_before)) std::ranges::stable_sort(group, starts_before);
  LaneSweep lanes;
  std::size_t cluster_begin = 0;
  float cluster_end = -std::numeric_limits<float>::infinity();
  const auto close_cluster = [&](std::size_t end) {
    const std::uint16_t count = lane_count_of(lanes.count());
    for (std::size_t k = cluster_begin; k < end; ++k) group[k]->lane_count = count;
    lanes.clear();
    cluster_begin = end;
  };
  for (std::size_t k = 0; k < group.size(); ++k) {
    const float start = group[k]->start;
    const float end = start + group[k]->duration;
    if (k > cluster_begin && start >= cluster_end - overlap_slack) close_cluster(k);
    group[k]->lane = lane_of(lanes.take(start, end));
    if (!std::isnan(end)) cluster_end = std::max(cluster_end, end);
  }
  close_cluster(group.size());
}

// Where the notes of one lane group lie in the list of every group's notes.
struct GroupRun {
  std::size_t begin = 0;
  std::size_t size = 0;
  std::size_t filled = 0;
};

const SheetNote::Detail no_detail;

// The places past every layer, counted from the top of the range in either width.
constexpr std::size_t top_places = 16;

std::uint32_t narrow_place(std::size_t place) {
  const std::size_t below_top = std::numeric_limits<std::size_t>::max() - place;
  if (below_top < top_places) return std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(below_top);
  return static_cast<std::uint32_t>(place);
}

std::size_t widen_place(std::uint32_t place) {
  const std::uint32_t below_top = std::numeric_limits<std::uint32_t>::max() - place;
  if (below_top < top_places) return std::numeric_limits<std::size_t>::max() - below_top;
  return place;
}

}  // namespace

std::size_t SheetNote::row() const { return widen_place(row_); }

std::size_t SheetNote::note() const { return widen_place(note_); }

void SheetNote::reach(std::size_t row, std::size_t note) {
  row_ = narrow_place(row);
  note_ = narrow_place(note);
}

bool SheetNote::Detail::empty() const {
  return pitch_curve.empty() && volume_curve.empty() && text.empty() && !sample_file && !sample_beats;
}

const std::vector<song::WavePoint>& SheetNote::pitch_curve() const { return (detail ? *detail : no_detail).pitch_curve; }

const std::vector<song::WavePoint>& SheetNote::volume_curve() const {
  return (detail ? *detail : no_detail).volume_curve;
}

const std::string& SheetNote::text() const { return (detail ? *detail : no_detail).text; }

const std::optional<std::string>& SheetNote::sample_file() const { return (detail ? *detail : no_detail).sample_file; }

void SheetNote::set_detail(Detail given) {
  detail = given.empty() ? tamsel::ValuePtr<Detail>{} : tamsel::ValuePtr<Detail>(std::move(given));
}

std::vector<bool> shown_layers(std::span<const Layer> layers) {
  const bool soloing = std::ranges::any_of(layers, [](const Layer& layer) { return layer.solo; });
  std::vector<bool> shown;
  shown.reserve(layers.size());
  for (const Layer& layer : layers) shown.push_back(soloing ? layer.solo && !layer.mute : !layer.mute);
  return shown;
}

PlacementView PlacementView::of(const song::MotifInstance& placed) {
  return {placed.trim, placed.motif, placed.overrides, placed.start, placed.transpose};
}

PlacementView PlacementView::of(const song::SubtrackInstance& placed) {
  return {placed.trim, placed.layer, placed.overrides, placed.start, placed.transpose};
}

bool PlacementView::hides(std::size_t note) const {
  if (trim && !trim->contains(note)) return true;
  const song::NoteOverride* change = song::find_override(overrides, note);
  return change != nullptr && change->skip;
}

ResolvedNote resolve_instance_note(const PlacementView& view, const song::Note& note, std::size_t index) {
  const song::NoteOverride* change = song::find_override(view.overrides, index);
  if (change == nullptr) {
    return {note.pitch_curve(), note.pitch + view.transpose, view.start + note.start, note.duration(), note.text()};
  }
  ResolvedNote resolved;
  resolved.text = change->text.value_or(note.text());
  if (change->pitch_curve) {
    resolved.pitch_curve = *change->pitch_curve;
  } else if (change->glide) {
    resolved.pitch_curve = ostrel::waveform::ramp_curve(*change->glide, false, false);
  } else {
    resolved.pitch_curve = note.pitch_curve();
  }
  resolved.pitch = change->pitch.value_or(note.pitch) + view.transpose;
  resolved.start = view.start + change->start.value_or(note.start);
  resolved.duration = change->duration ? *change->duration : note.duration();
  return resolved;
}

void push_instance_ghosts(std::vector<SheetNote>& out, std::size_t band, const PlacementView& view,
                          std::span<const song::Note> notes, std::uint8_t alpha, bool outline) {
  const draw::Rgba colour = draw::motif_color(view.name).with_alpha(alpha);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (view.hides(i)) continue;
    SheetNote ghost = placed_note(resolve_instance_note(view, notes[i], i), band, colour);
    ghost.outline = outline;
    out.push_back(std::move(ghost));
  }
}

std::vector<SheetNote> collect_sheet_notes(const App& app) {
  std::vector<SheetNote> out;
  collect_sheet_notes(app, out);
  return out;
}

void collect_sheet_notes(const App& app, std::vector<SheetNote>& out) {
  out.clear();
  if (app.instance_subject) {
    collect_instance(app, *app.instance_subject, out);
  } else if (app.motif_subject) {
    collect_motif(app, *app.motif_subject, out);
  } else {
    collect_song(app, out);
  }
}

LaneGroup lane_group(const SheetNote& note, bool stacked) {
  const auto row = static_cast<std::uint32_t>(tamsel::saturate_cast<std::int32_t>(std::round(note.pitch)));
  const auto band = static_cast<std::uint32_t>(stacked ? note.band : 0);
  return LaneGroup{band} << 32 | row;
}

void assign_stack_lanes(std::vector<SheetNote>& notes, bool stacked) {
  std::vector<SheetNote>* const lists[] = {&notes};
  assign_stack_lanes(lists, stacked, nullptr);
}

void assign_stack_lanes(std::span<std::vector<SheetNote>* const> lists, bool stacked,
                        const std::unordered_set<LaneGroup>* only) {
  // The notes of every group lie in one list, a run for each group in the order the
  // lists give them: one pointer per note, and no list per group that grows as it fills.
  std::unordered_map<LaneGroup, GroupRun> runs;
  const auto for_each_note = [&](auto visit) {
    for (std::vector<SheetNote>* list : lists) {
      for (SheetNote& note : *list) {
        const LaneGroup group = lane_group(note, stacked);
        if (!only || only->contains(group)) visit(note, runs[group]);
      }
    }
  };
  for_each_note([](SheetNote&, GroupRun& run) { ++run.size; });
  std::size_t total = 0;
  for (auto& [group, run] : runs) {
    run.begin = total;
    total += run.size;
  }
  std::vector<SheetNote*> grouped(total);
  for_each_note([&](SheetNote& note, GroupRun& run) { grouped[run.begin + run.filled++] = &note; });
  for (const auto& [group, run] : runs) sweep_lanes(std::span(grouped).subspan(run.begin, run.size));
}

}  // namespace tavrin::ui::sheet
