// The rows of the reach table for the sheet's placement chips and its volume lane: a
// chip clicked selects its placement, double-clicked opens it, dragged moves it; a
// note's bar in the lane dragged sets its volume, and a selected note's fade handles,
// curve points and double click shape its volume curve.

#include <cmath>
#include <string>

#include "brevik/fonts.hpp"
#include "reach_route.hpp"
#include "tavrin/edit/curves.hpp"
#include "tavrin/ui/sheet/draw.hpp"
#include "tavrin/ui/sheet/geometry.hpp"
#include "tavrin_test/draw_text.hpp"

namespace tavrin::test::reach {

namespace {

// The reach song whose layer places a motif at beat 2 and the second layer at beat 5.
constexpr std::string_view placing_song =
    "# Songs\n\n## tune\n@tempo 120\n@layer lead\n@layer pad\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1 \"la\" glide 3\nbeep 1 2 1\nmotif hit 2 beep\nsubtrack pad 5\n\n"
    "## pad\nbeep 0 5 1\n\n# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## hit\n0 3 1\n1 5 1\n";

// A point on the handle strip along the top of the chip of the placed motif or
// layer: its frame and strip are drawn in the name's colour, around the placed notes.
Where chip_strip(std::string_view name) {
  return [name](Reach& reach) -> std::optional<ImVec2> {
    constexpr float inside = 3.0f;
    const ImU32 colour = ui::sheet::draw::packed(ui::sheet::draw::motif_color(name).with_alpha(255));
    const std::optional<Rect> chip = reach.gui.bounds_of_colour(colour);
    if (!chip) return std::nullopt;
    return ImVec2{chip->min.x + 4.0f * inside, chip->min.y + inside};
  };
}

const Step hit_chip = at("the chip of hit", chip_strip("hit"));
const Step pad_chip = at("the chip of pad", chip_strip("pad"));

Route chip_route(std::string where, std::vector<Step> steps, Leads leads) {
  return {"sheet: " + where, std::move(steps), std::move(leads), nullptr, placing_song};
}

const ostrel::song::MotifInstance& placed_hit(Reach& reach) { return lead(reach).motifs.at(0); }

}  // namespace

std::vector<Route> placement_chip_routes() {
  return {
      chip_route(
          "a motif placement's chip", {hit_chip},
          holds("the placement selected",
                [](Reach& reach) { return reach.app.selection == Selection::clip(0, ClipRef::motif_instance(0)); })),
      chip_route(
          "a double click on a motif placement's chip", {hit_chip, again()},
          holds("the placement open in a sheet of its own",
                [](Reach& reach) {
                  const panels::PanelKind sheet{panels::PanelKind::Sheet{SheetSubject{SheetSubject::Instance{0, 0}}}};
                  return in_dock(reach, sheet) && reach.app.selection == Selection::clip(0, ClipRef::motif_instance(0));
                })),
      chip_route(
          "a motif placement's chip dragged", {drag("the chip of hit", chip_strip("hit"), {150.0f, -30.0f})},
          holds("the placement later and higher",
                [](Reach& reach) { return placed_hit(reach).start > 2.0f && placed_hit(reach).transpose > 0.0f; })),
      chip_route(
          "a subtrack placement's chip", {pad_chip},
          holds("the placement selected",
                [](Reach& reach) { return reach.app.selection == Selection::clip(0, ClipRef::subtrack_instance(0)); })),
      chip_route("a double click on a subtrack placement's chip", {pad_chip, again()},
                 holds("the placed layer chosen",
                       [](Reach& reach) {
                         return reach.app.selection == Selection{Selection::Track{1}} && reach.app.focused_track == 1;
                       })),
  };
}

namespace {

const Step lane_on = click("vol lane");
const Step select_la = at("the note sung la", under("la"));

// A point in the volume lane under the note sung to the lyric, `right` of its start
// and `above` the lane's bottom. The lane writes its label 2 px under its top edge.
Where in_lane(std::string_view lyric, float right, float above) {
  return [lyric, right, above](Reach& reach) -> std::optional<ImVec2> {
    const ImFont* monospace = brevik::fonts::font(brevik::fonts::TextStyle::Monospace);
    const std::optional<Rect> note = find_text(reach.gui.draw_data(), lyric, 0, monospace);
    const std::optional<Rect> label = find_text(reach.gui.draw_data(), "vol", 0, monospace);
    if (!note || !label) return std::nullopt;
    const float bottom = label->min.y - 2.0f + ui::sheet::volume_lane_height;
    return ImVec2{note->min.x + right, bottom - above};
  };
}

std::optional<curves::Fades> fades_of_la(Reach& reach) { return curves::fades(first_note(reach).volume_curve()); }

// A volume curve that is no fade: its lowest point is a quarter at the middle.
void dipping(Reach& reach) {
  reach.change_model([](edit_song::Song& model) {
    model.layers.at(0).notes.edit().at(0).set_volume_curve({{0.0f, 1.0f}, {0.5f, 0.25f}, {0.75f, 0.5f}, {1.0f, 1.0f}});
  });
}

Route lane_route(std::string where, const std::vector<Step>& steps, Leads leads,
                 std::function<void(Reach&)> before = nullptr) {
  return {"volume lane: " + where, then({lane_on, wait()}, steps), std::move(leads), std::move(before)};
}

}  // namespace

std::vector<Route> volume_lane_routes() {
  const std::vector<Step> selected = {select_la, wait(24)};
  return {
      lane_route("a note's bar dragged", {drag("the bar of la", in_lane("la", 4.0f, 6.0f), {0.0f, -80.0f})},
                 holds("the loudest volume", [](Reach& reach) { return first_note(reach).volume == 2.0f; })),
      lane_route("a selected note's fade-in handle",
                 then(selected, {drag("the fade-in handle", lowest_handle(start_handle_colour), {30.0f, 0.0f})}),
                 holds("a fade in",
                       [](Reach& reach) {
                         const auto fades = fades_of_la(reach);
                         return fades && fades->first > 0.0f && fades->second == 0.0f;
                       })),
      lane_route("a selected note's fade-out handle",
                 then(selected, {drag("the fade-out handle", lowest_handle(end_handle_colour), {-30.0f, 0.0f})}),
                 holds("a fade out",
                       [](Reach& reach) {
                         const auto fades = fades_of_la(reach);
                         return fades && fades->first == 0.0f && fades->second > 0.0f;
                       })),
      lane_route("a double click on a selected note's bar",
                 then(selected, {at("the middle of the bar", in_lane("la", 30.0f, 10.0f)), again()}),
                 holds("a point on the volume curve",
                       [](Reach& reach) { return !first_note(reach).volume_curve().empty() && !fades_of_la(reach); })),
      lane_route("a point of a selected note's volume curve dragged",
                 then(selected, {drag("the curve's middle point", lowest_handle(start_handle_colour), {0.0f, -14.0f})}),
                 holds("the point raised",
                       [](Reach& reach) {
                         const auto& curve = first_note(reach).volume_curve();
                         return curve.size() == 4 && std::abs(curve.at(1).x - 0.5f) < 0.05f && curve.at(1).y > 0.25f;
                       }),
                 dipping),
      lane_route(
          "right click on a point of a selected note's volume curve",
          then(selected, {at("the curve's middle point", lowest_handle(start_handle_colour), ImGuiMouseButton_Right)}),
          holds("the point gone",
                [](Reach& reach) {
                  const auto& curve = first_note(reach).volume_curve();
                  return curve.size() == 3 && curve.at(1).x == 0.75f;
                }),
          dipping),
  };
}

}  // namespace tavrin::test::reach
