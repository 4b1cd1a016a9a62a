#pragma once
// The placement chips of the song sheet: one rounded frame around the notes each
// motif or subtrack placement puts on a layer, with a handle strip along its top
// that selects, moves, transposes and opens the placement.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "tavrin/app/sheet_gestures.hpp"
#include "tavrin/ui/sheet/geometry.hpp"

namespace tavrin::edit_song {
struct Song;
}

namespace tavrin::ui::sheet {

struct Chip {
  std::string name;
  std::size_t layer = 0;
  std::size_t index = 0;
  float x0 = 0.0f;  // the content box, before the 3-pixel margin
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float start = 0.0f;
  float transpose = 0.0f;
  Placement kind = Placement::Motif;
};

// A span of beats, both ends included.
struct BeatSpan {
  float first = -std::numeric_limits<float>::infinity();
  float last = std::numeric_limits<float>::infinity();
};

// The chips of every layer of the current song, layer by layer in placement order,
// of the placements whose notes reach the beats (all of them by default): a song may
// place a motif hundreds of thousands of times, and the screen shows a few; a
// placement of a motif or layer that does not exist has none.
std::vector<Chip> build_chips(const edit_song::Song& model, const SheetMapping& mapping, const BeatSpan& beats = {});

// The placement a chip drag moves to: the start on the snap grid (off with Shift),
// never before beat 0; moving up transposes up, by whole slots.
std::pair<float, float> dragged_placement(const ChipDrag& drag, Point at, const SheetMapping& mapping, float snap,
                                          bool shift);

}  // namespace tavrin::ui::sheet
