#include "ostrel/track/player/flatten.hpp"

#include <algorithm>

#include "flatten_count.hpp"

namespace ostrel::track::player::flatten {
namespace {

// The placed scale when the placement names one, else the one received.
std::expected<const song::Scale*, PlayerError> placement_scale(const std::optional<std::string>& name,
                                                              const song::Scale* received,
                                                              const bank::SoundBank& bank) {
  if (!name) return received;
  const song::Scale* scale = bank.scale(*name);
  if (scale == nullptr) return std::unexpected(PlayerError::UnknownScale{*name});
  return scale;
}

// The placed grid, at the root of `root_layer`, when the placement names a tuning;
// else the one received.
std::expected<Voicing, PlayerError> placement_voicing(const std::optional<std::string>& name, Voicing received,
                                                      const multisong::Layer& root_layer,
                                                      const bank::SoundBank& bank) {
  const auto tuning = named_tuning(name, bank);
  if (!tuning) return std::unexpected(tuning.error());
  if (*tuning == nullptr) return received;
  return Voicing{*tuning, root_layer.root};
}

// The sound a placement names, made once for all the notes it places to share.
std::optional<tamsel::SharedText> own_sound(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  return tamsel::SharedText(*name);
}

// The context of a placement from the one its holder received: offsets add up, the
// placement's own changes replace the received ones.
template <class Instance>
PlacementContext placed_context(const PlacementContext& received, const Instance& instance,
                                std::optional<tamsel::SharedText> sound, Voicing voicing, const song::Scale* snap) {
  return PlacementContext{received.start_offset + instance.start,
                          received.transposition + instance.transpose,
                          std::move(sound),
                          voicing,
                          PlacementChanges{instance.overrides, instance.trim},
                          snap};
}

// Each placement's notes go into a list of flat notes as copies, or into placed
// notes as what places them.
void place_into(FlatNotes& out, std::span<const song::Note> notes, const PlacementContext& context) {
  push_placed_notes(notes, context, out);
}
void place_into(PlacedNotes& out, std::span<const song::Note> notes, const PlacementContext& context) {
  out.place(notes, context);
}

// The note with one placement applied, as `push_placed_notes` places it: an
// override of its index, sound, transposition, start offset, then snapping.
FlatNote placed_note(const song::Note& written, std::size_t index, const PlacementContext& context) {
  const song::NoteOverride* change = context.changes ? song::find_override(context.changes->overrides, index) : nullptr;
  song::Note note = change != nullptr ? written.apply_override(*change) : written;
  if (context.sound) note.sound = *context.sound;
  note.pitch += context.transposition;
  note.start += context.start_offset;
  if (context.snap != nullptr) {
    // A context without a grid snaps in the default one.
    const std::size_t slots = context.voicing.tuning != nullptr ? context.voicing.tuning->slots_per_period()
                                                                : song::Tuning::default_tuning().slots_per_period();
    snap_note(note, *context.snap, slots);
  }
  return FlatNote{std::move(note), context.voicing};
}

// Whether the placement leaves the note of that index: in its trim and not skipped.
bool is_placed(std::size_t index, const PlacementContext& context) {
  if (!context.changes) return true;
  if (context.changes->trim && !context.changes->trim->contains(index)) return false;
  const song::NoteOverride* change = song::find_override(context.changes->overrides, index);
  return change == nullptr || !change->skip;
}

// Walks the subtrack placements with a stack of its own rather than the call stack,
// so that however deep the placements nest, nothing overflows.
template <class Out>
class Walk {
 public:
  Walk(const bank::SoundBank& bank, std::vector<std::string>& visiting, Out& out)
      : bank_(bank), visiting_(visiting), out_(out), base_depth_(visiting.size()) {}

  std::expected<void, PlayerError> run(const multisong::Layer& root, const PlacementContext& context) {
    root_ = &root;
    const std::size_t room = max_flat_notes - std::min(out_.size(), max_flat_notes);
    const std::size_t notes = count_expanded(root, bank_, room);
    if (notes > room) return std::unexpected(PlayerError::TooManyNotes{root.name, max_flat_notes});
    // Room for them all at once: a list grown note by note holds up to three times
    // as many while it moves to a larger one.
    out_.reserve(out_.size() + notes);
    auto result = walk(root, context);
    // On an error the names of the placements left open are dropped too.
    visiting_.resize(base_depth_);
    return result;
  }

 private:
  struct Frame {
    const multisong::Layer* layer;
    PlacementContext context;
    std::size_t next_subtrack = 0;
  };

  std::expected<void, PlayerError> walk(const multisong::Layer& root, const PlacementContext& context) {
    if (auto entered = enter(root, context); !entered) return entered;
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next_subtrack == top.layer->subtracks.size()) {
        frames_.pop_back();
        if (!frames_.empty()) visiting_.pop_back();
        continue;
      }
      const song::SubtrackInstance& instance = top.layer->subtracks[top.next_subtrack++];
      const PlacementContext received = top.context;
      if (auto counted = visit_placement(); !counted) return counted;
      if (auto entered = enter_subtrack(instance, received); !entered) return entered;
    }
    return {};
  }

  std::expected<void, PlayerError> enter_subtrack(const song::SubtrackInstance& instance,
                                                  const PlacementContext& received) {
    if (std::ranges::find(visiting_, instance.layer) != visiting_.end()) {
      return std::unexpected(PlayerError::CyclicSubtrack{instance.layer});
    }
    const multisong::Layer* placed = bank_.layer(instance.layer);
    if (placed == nullptr) return std::unexpected(PlayerError::UnknownLayer{instance.layer});
    std::optional<tamsel::SharedText> sound = instance.sound ? own_sound(instance.sound) : received.sound;
    const auto voicing = placement_voicing(instance.tuning, received.voicing, *placed, bank_);
    if (!voicing) return std::unexpected(voicing.error());
    const auto snap = placement_scale(instance.snap, received.snap, bank_);
    if (!snap) return std::unexpected(snap.error());
    visiting_.push_back(instance.layer);
    return enter(*placed, placed_context(received, instance, std::move(sound), *voicing, *snap));
  }

  // The layer's own notes and motif placements, then its frame for the subtracks.
  std::expected<void, PlayerError> enter(const multisong::Layer& layer, const PlacementContext& context) {
    place_into(out_, layer.notes, context);
    for (const song::MotifInstance& instance : layer.motifs) {
      if (auto counted = visit_placement(); !counted) return counted;
      const std::vector<song::Note>* notes = bank_.motif(instance.motif);
      if (notes == nullptr) return std::unexpected(PlayerError::UnknownMotif{instance.motif});
      const auto voicing = placement_voicing(instance.tuning, context.voicing, layer, bank_);
      if (!voicing) return std::unexpected(voicing.error());
      const auto snap = placement_scale(instance.snap, context.snap, bank_);
      if (!snap) return std::unexpected(snap.error());
      place_into(out_, *notes, placed_context(context, instance, own_sound(instance.sound), *voicing, *snap));
      if (auto bounded = within_bound(); !bounded) return bounded;
    }
    if (auto bounded = within_bound(); !bounded) return bounded;
    frames_.push_back(Frame{&layer, context});
    return {};
  }

  std::expected<void, PlayerError> visit_placement() {
    if (++visited_placements_ <= max_visited_placements) return {};
    return std::unexpected(PlayerError::TooManyPlacements{root_->name, max_visited_placements});
  }

  std::expected<void, PlayerError> within_bound() const {
    if (out_.size() <= max_flat_notes) return {};
    return std::unexpected(PlayerError::TooManyNotes{root_->name, max_flat_notes});
  }

  const bank::SoundBank& bank_;
  std::vector<std::string>& visiting_;
  Out& out_;
  std::size_t base_depth_;
  const multisong::Layer* root_ = nullptr;
  std::vector<Frame> frames_;
  std::size_t visited_placements_ = 0;
};

}  // namespace

std::expected<const song::Tuning*, PlayerError> named_tuning(const std::optional<std::string>& name,
                                                             const bank::SoundBank& bank) {
  if (!name) return nullptr;
  const song::Tuning* tuning = bank.tuning(*name);
  if (tuning == nullptr) return std::unexpected(PlayerError::UnknownTuning{*name});
  return tuning;
}

void push_placed_notes(std::span<const song::Note> notes, const PlacementContext& context, FlatNotes& out) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (is_placed(i, context)) out.push_back(placed_note(notes[i], i, context));
  }
}

FlatNote PlacedNotes::note(std::size_t index) const {
  const Placed& placed = notes_[index];
  return placed_note(*placed.note, placed.index, placements_[placed.placement]);
}

void PlacedNotes::reserve(std::size_t notes) { notes_.reserve(notes); }

void PlacedNotes::place(std::span<const song::Note> notes, const PlacementContext& context) {
  const auto placement = static_cast<std::uint32_t>(placements_.size());
  bool any = false;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (!is_placed(i, context)) continue;
    notes_.push_back({&notes[i], placement, static_cast<std::uint32_t>(i)});
    any = true;
  }
  if (any) placements_.push_back(context);
}

std::expected<void, PlayerError> flatten_into(const multisong::Layer& layer, const PlacementContext& context,
                                              const bank::SoundBank& bank, std::vector<std::string>& visiting,
                                              FlatNotes& out) {
  return Walk<FlatNotes>(bank, visiting, out).run(layer, context);
}

std::expected<FlatNotes, PlayerError> flatten_layer(const multisong::Layer& layer, const song::Tuning& tuning,
                                                    float root, const bank::SoundBank& bank) {
  FlatNotes notes;
  std::vector<std::string> visiting;
  const PlacementContext context{0.0f, 0.0f, std::nullopt, Voicing{&tuning, root}, std::nullopt, nullptr};
  if (auto done = flatten_into(layer, context, bank, visiting, notes); !done) return std::unexpected(done.error());
  return notes;
}

std::expected<PlacedNotes, PlayerError> place_layer_notes(const multisong::Layer& layer, const song::Tuning& tuning,
                                                          float root, const bank::SoundBank& bank) {
  PlacedNotes notes;
  std::vector<std::string> visiting;
  const PlacementContext context{0.0f, 0.0f, std::nullopt, Voicing{&tuning, root}, std::nullopt, nullptr};
  if (auto done = Walk<PlacedNotes>(bank, visiting, notes).run(layer, context); !done) {
    return std::unexpected(done.error());
  }
  return notes;
}

}  // namespace ostrel::track::player::flatten
