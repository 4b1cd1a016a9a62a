#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

#include "../denormals.hpp"
#include "layer_render.hpp"
#include "tamsel/in_parallel.hpp"

namespace ostrel::track::player::render::detail {

Stretches group_by_stretch(std::span<const PlacedNote> notes, std::uint64_t frames) {
  Stretches stretches;
  stretches.starting.resize(static_cast<std::size_t>(frames / stretch_frames) + 1);
  // Each list sized once: grown note by note, they would hold up to twice their notes.
  std::vector<std::size_t> counts(stretches.starting.size());
  for (const PlacedNote& note : notes) {
    if (note.start_frame < frames) ++counts[static_cast<std::size_t>(note.start_frame / stretch_frames)];
  }
  for (std::size_t i = 0; i < counts.size(); ++i) stretches.starting[i].reserve(counts[i]);
  for (const PlacedNote& note : notes) {
    if (note.start_frame >= frames) continue;  // none of it is heard
    const std::uint64_t stretch = note.start_frame / stretch_frames;
    if (note.end_frame > (stretch + 2) * stretch_frames) {
      stretches.spanning.push_back(&note);
    } else {
      stretches.starting[static_cast<std::size_t>(stretch)].push_back(&note);
    }
  }
  return stretches;
}

namespace {

// Each note is cut at the frame measured for it, so no voice can grow the
// buffer while other threads write into it.
void mix_note(LayerRender& render, const flatten::PlacedNotes& flat, const PlacedNote& note, std::uint64_t frames) {
  // Planned a second time: it succeeded the first time and the caches hold
  // everything it needs, so this only reads them.
  auto plan = plan_note(render, flat.note(note.note));
  if (plan && *plan) mix_plan(render, **plan, std::min(note.end_frame, frames));
}

}  // namespace

void mix_placed_notes(LayerRender& render, const flatten::PlacedNotes& flat, std::span<const PlacedNote> notes) {
  const std::uint64_t frames = render.buffer.size() / 2;
  const Stretches stretches = group_by_stretch(notes, frames);
  std::atomic<bool> out_of_memory = false;
  const auto mix_stretch = [&](std::size_t stretch) {
    try {
      const player::detail::ScopedDenormalFlush flush;
      for (const PlacedNote* note : stretches.starting[stretch]) mix_note(render, flat, *note, frames);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    } catch (const std::length_error&) {
      out_of_memory = true;
    }
  };
  // The even stretches, then the odd ones: within each pass no two write one frame.
  for (const std::size_t parity : {0, 1}) {
    const std::size_t count = (stretches.starting.size() + 1 - parity) / 2;
    tamsel::in_parallel(count, [&](std::size_t i) { mix_stretch(2 * i + parity); });
  }
  if (out_of_memory) throw std::bad_alloc();
  for (const PlacedNote* note : stretches.spanning) mix_note(render, flat, *note, frames);
}

}  // namespace ostrel::track::player::render::detail
