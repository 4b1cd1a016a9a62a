// The chips drawn over the song sheet and their gestures: a click selects the
// placement as a clip, a double click opens a motif placement in place or selects
// the layer a subtrack plays, a drag moves it in time and pitch, published once a
// frame while it changes.

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "brevik/fonts.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/chips.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/gestures.hpp"

namespace tavrin::ui::sheet {

namespace {

// The frame stands this many pixels outside the chip's box on each side. visible_beats widens its
// range by the same amount, so a chip of which only the frame reaches into view is still asked
// for.
constexpr float frame_margin = 3.0f;
constexpr float label_size = 10.0f;
constexpr ImU32 label_text = IM_COL32(20, 20, 20, 255);
constexpr ImU32 white = IM_COL32(255, 255, 255, 255);
constexpr float unchanged = 1.1920929e-7f;

// Motif and subtrack placements are numbered separately, so index 0 can mean either; the kind has
// to pick the clip.
ClipRef clip_of(const Chip& chip) {
  return chip.kind == Placement::Motif ? ClipRef::motif_instance(chip.index) : ClipRef::subtrack_instance(chip.index);
}

// The strip runs along the chip's top edge, from 3 pixels above y0 to 2 below it. It alone is
// handed to interact, so the chip's body takes no clicks or drags.
brevik::Rect strip_of(const Chip& chip) {
  return {{chip.x0 - frame_margin, chip.y0 - frame_margin}, {chip.x1 + frame_margin, chip.y0 + 2.0f}};
}

// Clearing the notes first keeps a clip and single notes from being selected together.
void select_chip(App& app, const Chip& chip) {
  app.sheet_selection.clear();
  app.selection = Selection::clip(chip.layer, clip_of(chip));
}

void paint_chip(ImDrawList& painter, const Chip& chip, ImU32 colour, bool hovered, bool selected) {
  const brevik::Rect strip = strip_of(chip);
  painter.AddRect({chip.x0 - frame_margin, chip.y0 - frame_margin}, {chip.x1 + frame_margin, chip.y1 + frame_margin},
                  colour, 3.0f, ImDrawFlags_None, hovered || selected ? 1.5f : 0.8f);
  painter.AddRectFilled(strip.min, strip.max, colour, 2.0f);
  if (selected) painter.AddRect(strip.min, strip.max, white, 2.0f, ImDrawFlags_None, 1.0f);
  if (!hovered && !selected) return;
  const std::string label = std::string(chip.kind == Placement::Motif ? "\u266a" : "\u2026") + " " + chip.name;
  ImFont* font = brevik::fonts::font(brevik::fonts::TextStyle::Body);
  const ImVec2 size = font->CalcTextSizeA(label_size, FLT_MAX, 0.0f, label.c_str());
  // The name plate sits directly on top of the strip. Its 4 extra pixels of height give the text 2
  // above and 2 below.
  const ImVec2 plate_min{strip.min.x, strip.min.y - (size.y + 4.0f)};
  painter.AddRectFilled(plate_min, {strip.min.x + size.x + 8.0f, strip.min.y}, colour, 3.0f);
  painter.AddText(font, label_size, {plate_min.x + 4.0f, plate_min.y + 2.0f}, label_text, label.c_str());
}

void double_click(App& app, const Chip& chip) {
  if (chip.kind == Placement::Subtrack) {
    // Only model.layers is searched, because the found index is what focus_track and
    // Selection::Track take. A name missing there leaves the selection as it was.
    const auto& layers = app.model().layers;
    const auto found = std::ranges::find(layers, chip.name, &ostrel::track::multisong::Layer::name);
    if (found == layers.end()) return;
    const auto index = static_cast<std::size_t>(found - layers.begin());
    app.sheet_selection.clear();
    app.focus_track(index);
    // Assigned after focus_track, so the layer stays the selection whatever that call sets.
    app.selection = Selection{Selection::Track{index}};
    return;
  }
  app.pending_panel_focus = panels::PanelKind{panels::PanelKind::Sheet{SheetSubject{SheetSubject::Instance{chip.layer, chip.index}}}};
  select_chip(app, chip);
}

void handle_chip(App& app, ImDrawList& painter, const Chip& chip) {
  // Kind, layer and index together keep the ids of one layer's first motif and first subtrack
  // apart. The position is left out, so a chip keeps its id while a drag moves it.
  const uikit::WidgetId id = uikit::WidgetId::of("placement-chip")
                                 .with(std::uint64_t{chip.kind == Placement::Subtrack})
                                 .with(std::uint64_t{chip.layer})
                                 .with(std::uint64_t{chip.index});
  const brevik::widgets::Response response = brevik::widgets::interact(strip_of(chip), id.value);
  const draw::Rgba colour = draw::motif_color(chip.name).with_alpha(255);
  const bool selected = app.selection.has_clip(chip.layer, clip_of(chip));
  if (response.pointer_over && chip.kind == Placement::Motif) app.hovered_motif = chip.name;
  // Painting comes before the gestures, so even a chip under a spent press is drawn. A selection
  // made below shows from the next frame.
  paint_chip(painter, chip, draw::packed(colour), response.hovered, selected);
  if (response.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (app.sheet_gestures.press_spent) return;
  if (response.double_clicked) {
    double_click(app, chip);
    // The release that ends a double click is no click of its own: it would choose
    // the placement again over the layer the double click chose.
    app.sheet_gestures.press_spent = true;
    return;
  }
  if (response.clicked) select_chip(app, chip);
  if (!response.drag_started) return;
  const ImVec2 origin = response.press_origin;
  // The origin enters the offset of each later frame of the drag, so a drag without finite
  // coordinates is not begun.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
  select_chip(app, chip);
  app.sheet_gestures.model = app.gesture_model();
  // The drag keeps the start and transpose from before it began. dragged_placement offsets from
  // these each frame, so snapping and rounding do not add up along the way.
  app.sheet_gestures.chip = ChipDrag{chip.layer, chip.index, {origin.x, origin.y}, chip.start, chip.transpose, chip.kind};
}

// The placement the drag holds, while its layer still has it.
template <class Instance>
Instance* held(std::vector<Instance>& list, std::size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

// Works out the place from the press and the current pointer, then writes it only if it differs.
// From start 2, a pointer 60 pixels to the right at 100 pixels per beat gives 2.6, which a snap of
// 0.5 turns into 2.5; 12 pixels up at 6 per semitone adds 2 to the transpose.
void follow_chip_drag(App& app, const CanvasPass& pass, const GestureInput& input) {
  const auto& drag = app.sheet_gestures.chip;
  if (!drag || !input.pointer) return;
  auto& layers = app.model().layers;
  // The song may have changed since the press, so the layer is checked here and the placement's
  // index in held.
  if (drag->layer >= layers.size()) return;
  auto& layer = layers[drag->layer];
  const auto [start, transpose] = dragged_placement(*drag, *input.pointer, pass.mapping, input.snap, input.off_grid);
  // Generic, so that one body serves both lists, whose elements each have a start and a transpose.
  const auto write = [&](auto* placed) {
    if (placed == nullptr) return;
    // A pointer held still, or moved within one snap step, gives the same values, and the song is
    // not serialized again for them.
    if (std::fabs(placed->start - start) <= unchanged && std::fabs(placed->transpose - transpose) <= unchanged) return;
    placed->start = start;
    placed->transpose = transpose;
    app.reserialize();
  };
  if (drag->kind == Placement::Motif) {
    write(held(layer.motifs, drag->index));
  } else {
    write(held(layer.subtracks, drag->index));
  }
}

// The beats the visible part of the canvas shows, the chips' frames included.
BeatSpan visible_beats(const CanvasPass& pass) {
  const SheetMapping& mapping = pass.mapping;
  // The lower bound keeps the divisions below from dividing by zero.
  const float per_beat = std::max(mapping.px_per_beat, FLT_MIN);
  // With x0 at 40, 20 pixels per beat and 100 to 500 visible, the span is (100 - 3 - 40) / 20 =
  // 2.85 to (500 + 3 - 40) / 20 = 23.15.
  return {(pass.visible.min.x - frame_margin - mapping.x0) / per_beat,
          (pass.visible.max.x + frame_margin - mapping.x0) / per_beat};
}

}  // namespace

void placement_chips(App& app, ImDrawList& painter, CanvasPass& pass, const GestureInput& input) {
  for (const Chip& chip : build_chips(app.model(), pass.mapping, visible_beats(pass))) {
    pass.covers.push_back(strip_of(chip));
    handle_chip(app, painter, chip);
  }
  // Runs before the release is looked at, so the pointer's last position is still written in the
  // frame that ends the drag. The chips above were laid out earlier, so they show the move one
  // frame later.
  follow_chip_drag(app, pass, input);
  const ImGuiIO& io = ImGui::GetIO();
  // Any button's release ends the drag, wherever the pointer is, since the chip may no longer be
  // under it.
  if (std::ranges::any_of(io.MouseReleased, [](bool released) { return released; })) app.sheet_gestures.chip.reset();
}

}  // namespace tavrin::ui::sheet
