#pragma once
// What the sheet's pointer gestures keep between the frames of a press: the note
// drag with the selection as it stood when the drag began, the box, the ruler's
// loop drag, the placement chip being dragged and the volume-lane control held. All
// of it names notes and placements by index, so it is bound to the model it started
// on: once that model is replaced (undo, another tab, another song) the gestures end
// without writing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrin/edit/sheet_ops.hpp"

namespace tavrin {

// The model a gesture works on: the document tab, its song, and the count of the
// times the editor replaced the model (undo, redo, a parse, a reload).
struct GestureModel {
  std::uint64_t document = 0;
  std::string song;
  std::uint64_t generation = 0;

  bool operator==(const GestureModel&) const = default;
};

enum class SheetDragKind { Move, Resize, CurvePoint, Stretch, MoveStart, MoveEnd };

struct SheetDrag {
  SheetDragKind kind = SheetDragKind::Move;
  std::size_t point_index = 0;  // of the pitch-curve point (`CurvePoint`)
  std::size_t row = 0;
  std::size_t note = 0;
  std::pair<float, float> point{0.0f, 0.0f};   // that point when the drag began
  std::pair<float, float> origin{0.0f, 0.0f};  // the press, shifted by auto-scroll
  sheet_ops::NoteFields fields;                 // the note when the drag began
  bool moved = false;                           // out of the dead zone
};

// A selected note when a drag began.
struct DraggedNote {
  std::size_t row = 0;
  std::size_t note = 0;
  float pitch = 0.0f;
  float start = 0.0f;
};

struct SheetBox {
  std::pair<float, float> start{0.0f, 0.0f};
  std::pair<float, float> current{0.0f, 0.0f};
};

// The ruler's loop drag: the beat where it began and the span it covers now,
// however short.
struct RulerDrag {
  float anchor = 0.0f;
  std::pair<float, float> span{0.0f, 0.0f};
};

// A placement is a motif instance or a subtrack instance of a layer.
enum class Placement { Motif, Subtrack };

struct ChipDrag {
  std::size_t layer = 0;
  std::size_t index = 0;  // among the layer's placements of its kind
  std::pair<float, float> origin{0.0f, 0.0f};
  float start = 0.0f;
  float transpose = 0.0f;
  Placement kind = Placement::Motif;
};

struct SheetGestures {
  GestureModel model;  // what the gestures below started on
  std::optional<SheetDrag> drag;
  std::vector<DraggedNote> snapshot;
  std::optional<SheetBox> box;
  std::optional<RulerDrag> ruler;
  std::optional<ChipDrag> chip;
  bool lane_held = false;  // a volume-lane control holds the press
  // A press whose gesture was ended under it: nothing acts on it until every
  // button is up.
  bool press_spent = false;

  bool any() const { return drag || box || ruler || chip || lane_held; }
  // Ends every gesture without writing.
  void end() {
    drag.reset();
    snapshot.clear();
    box.reset();
    ruler.reset();
    chip.reset();
    lane_held = false;
  }
};

}  // namespace tavrin
