// The rows of the reach table for the live play of a song: the Live panel's params,
// snapshots and stingers, the Motifs tab's tiles, and the song graph the Jumps panel
// opens.

#include <imgui_internal.h>

#include <string>

#include "reach_route.hpp"
#include "tavrin/app/param_edits.hpp"
#include "tavrin/ui/jumps/jumps.hpp"

namespace tavrin::test::reach {

namespace {

// The reach song with a param, a snapshot of it, a motif and a second song the first
// jumps to.
constexpr std::string_view live_song =
    "# Songs\n\n## tune\n@tempo 120\n@param energy 0.5\n@marker 4 verse\n@jump bridge\n@layer lead\n\n"
    "## bridge\n@tempo 90\n@layer lead\n\n"
    "# Layers\n\n## lead\nbeep 0 0 1 \"la\" glide 3\nbeep 1 2 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Motifs\n\n## hit\n0 12 0.5\n\n# Snapshots\n\n## calm\nenergy 0.2\n";

// live_route puts this step first; a row that has to press Play beforehand writes its steps out
// itself and places this one after Play.
const Step live = click("Live");

// Builds a row on live_song whose steps begin with opening the Live panel, so callers list just
// what follows. A row whose outcome already holds in live_song, or whose control needs some state
// first, passes a `before` that sets the app up; the others leave it null.
Route live_route(std::string where, std::vector<Step> steps, Leads leads,
                 std::function<void(Reach&)> before = nullptr) {
  return {std::move(where), then({live}, steps), std::move(leads), std::move(before), live_song};
}

// The value in play, which can differ from the default kept in the model: after the live slider
// row this gives 0.75 while model().params still holds 0.5.
float energy(Reach& reach) { return reach.app.current_param_value("energy"); }

// Returns a copy of the first snapshot with this name, so the result stays valid when the app's
// snapshots change later. An unknown name gives nullopt, which the rename row uses to show that
// the old name is gone.
std::optional<MixSnapshot> snapshot_named(Reach& reach, std::string_view name) {
  for (MixSnapshot& snapshot : reach.app.mix_snapshots()) {
    if (snapshot.name == name) return snapshot;
  }
  return std::nullopt;
}

// 0.875 differs from both the default 0.5 and the 0.2 stored in "calm", so neither the reset row
// nor the store row can pass without its click. It is also exact in binary, which lets the rows
// compare with ==.
void energy_turned_up(Reach& reach) { set_live_param(reach.app, "energy", 0.875f); }

// Queued, as the status tells: it may already wait inside the mixer.
bool hit_queued_at_the_next_bar(Reach& reach) { return reach.app.status == "Stinger 'hit' at beat 4"; }

// The middle of the tile of the motif "hit", under its name.
const Where hit_tile = shifted(first("hit"), {0.0f, 24.0f});
const Step tile = at("the motif's tile", hit_tile);

// The close button at the right end of a window's title bar.
Where close_button(std::string_view title) {
  // The search runs when the returned function is called, so it finds a window that earlier steps
  // opened. The lambda keeps only a view of the title, so the text passed in must outlive it, as a
  // string literal does.
  return [title](Reach&) -> std::optional<ImVec2> {
    for (const ImGuiWindow* window : GImGui->Windows) {
      // ImGui keeps windows in its list after they stop being drawn, hence the Active test.
      // Matching the start of the name lets an ID suffix follow the visible title.
      if (!window->Active || !std::string_view(window->Name).starts_with(title)) continue;
      const ImRect bar = window->TitleBarRect();
      const float half = GImGui->FontSize / 2.0f;
      // ImGui draws the button as a square of the font size, inset by the frame padding, and half
      // a font size more reaches its middle. With a bar ending at x 400 and starting at y 100,
      // font size 16 and padding 4 by 3, the point is (388, 111).
      return ImVec2{bar.Max.x - GImGui->Style.FramePadding.x - half, bar.Min.y + GImGui->Style.FramePadding.y + half};
    }
    return std::nullopt;
  };
}

// The wait stands last so that the graph's window is there before the next step looks for a node
// or the close button.
const std::vector<Step> graph = {click("Jumps"), click("Graph"), wait(2)};

// The rename row presses End before typing, so "2" is appended and the name becomes "energy2".
std::vector<Route> param_routes() {
  return {
      live_route("Live: a param's name",
                 {at("the param's name", first("energy")), key(SDLK_END), type("2"), key(SDLK_RETURN)},
                 holds("the param renamed",
                       [](Reach& reach) {
                         const auto& params = reach.app.model().params;
                         // Checking both names tells a rename from a second param added beside the
                         // first.
                         return params.contains("energy2") && !params.contains("energy");
                       })),
      live_route("Live: a param's \u00d7", {at("the param's \u00d7", right_of("energy", "\u00d7"))},
                 holds("no param", [](Reach& reach) { return reach.app.model().params.empty(); })),
      // The live slider shows the value first; the default's field shows it again below.
      live_route(
          "Live: a param's live slider", {type_at("the live slider", first("0.500"), "0.75")},
          holds("the live value, not published",
                [](Reach& reach) { return energy(reach) == 0.75f && reach.app.model().params.at("energy") == 0.5f; })),
      live_route("Live: a param's default", {type_after("default", "0.625")},
                 holds("the default", [](Reach& reach) { return reach.app.model().params.at("energy") == 0.625f; })),
      live_route("Live: a param's \u21ba", {click("\u21ba")},
                 holds("the live value back at the default", [](Reach& reach) { return energy(reach) == 0.5f; }),
                 energy_turned_up),
      live_route("Live: Tempo follows", {click("(bpm)"), wait(), click("energy")},
                 holds("the tempo bound to the param",
                       [](Reach& reach) {
                         const auto& binding = reach.app.model().tempo_param;
                         return binding && binding->param == "energy";
                       })),
      live_route("Live: Tempo follows, its multiplier",
                 {type_at("the multiplier", first("1.000"), "2")},
                 holds("twice the param",
                       [](Reach& reach) {
                         const auto& binding = reach.app.model().tempo_param;
                         return binding && binding->scale == 2.0f;
                       }),
                 [](Reach& reach) {
                   // Binds the tempo beforehand with a multiplier of 1, so that the step has a
                   // "1.000" to find and the typed 2 is a visible change.
                   reach.change_model([](edit_song::Song& model) { model.tempo_param = {{"energy", 1.0f}}; });
                 }),
  };
}

// The rows work on "calm", which stores energy 0.2 against a default of 0.5. The recall row sets
// the fade to zero first, because its check wants exactly 0.2 and not a value on the way there.
std::vector<Route> snapshot_routes() {
  return {
      live_route("Live: a snapshot's fade", {type_after("fade", "3")},
                 holds("three seconds", [](Reach& reach) { return reach.app.fade_seconds == 3.0f; })),
      live_route("Live: a snapshot's \u25b6", {at("the snapshot's \u25b6", last("\u25b6"))},
                 holds("the param at the snapshot's value", [](Reach& reach) { return energy(reach) == 0.2f; }),
                 [](Reach& reach) { reach.app.fade_seconds = 0.0f; }),
      live_route("Live: a snapshot's \u2b07", {at("the snapshot's \u2b07", right_of("calm", "\u2b07"))},
                 holds("the snapshot holds the live value",
                       [](Reach& reach) {
                         const auto calm = snapshot_named(reach, "calm");
                         // The stored value began as 0.2, so 0.875 can come only from the live
                         // value that energy_turned_up set.
                         return calm && calm->values.at("energy") == 0.875f;
                       }),
                 energy_turned_up),
      live_route("Live: a snapshot's \u00d7", {at("the snapshot's \u00d7", right_of("calm", "\u00d7"))},
                 holds("no snapshot", [](Reach& reach) { return reach.app.mix_snapshots().empty(); })),
      live_route("Live: a snapshot's name",
                 {at("the snapshot's name", first("calm")), key(SDLK_END), type("er"), key(SDLK_RETURN)},
                 holds("the snapshot renamed",
                       [](Reach& reach) { return snapshot_named(reach, "calmer") && !snapshot_named(reach, "calm"); })),
  };
}

// While stopped, the check is that a stinger player exists; while playing, it is the status text
// naming beat 4. At 120 beats a minute beat 4 comes 2 seconds after the start, so the click has to
// land before then.
std::vector<Route> stinger_routes() {
  return {
      live_route(
          "Live: \u26a1 while stopped", {click("\u26a1 hit")},
          holds("the stinger sounding at once", [](Reach& reach) { return reach.app.stinger_player.has_value(); })),
      {"Live: \u26a1 while playing",
       {click("Play"), live, click("\u26a1 hit")},
       holds("the stinger at the next bar", hit_queued_at_the_next_bar),
       nullptr,
       live_song},
      {"Motifs: a tile's \u26a1",
       {click("Play"), click("Motifs"), at("the tile's corner", first("\u26a1"))},
       holds("the stinger at the next bar", hit_queued_at_the_next_bar),
       nullptr,
       live_song},
  };
}

}  // namespace

// Rows reach the table through this list, so a new group of Live rows has to be added here as
// well.
std::vector<Route> live_routes() { return joined({param_routes(), snapshot_routes(), stinger_routes()}); }

// These rows start from the Motifs tab, so they can't use live_route and name live_song
// themselves.
std::vector<Route> motif_tile_routes() {
  return {
      {"Motifs: a tile",
       {click("Motifs"), tile},
       holds("the motif open in the sheet",
             [](Reach& reach) {
               return reach.app.selection == Selection{Selection::Motif{"hit"}} &&
                      in_dock(reach,
                              panels::PanelKind{panels::PanelKind::Sheet{SheetSubject{SheetSubject::Motif{"hit"}}}});
             }),
       nullptr,
       live_song},
      {"Motifs: a tile dragged into the sheet",
       {click("Motifs"), drag_to("the motif's tile", hit_tile, near("la", {200.0f, -20.0f}))},
       holds("a placement of the motif",
             [](Reach& reach) {
               const auto& placed = lead(reach).motifs;
               // The layer starts without motifs, so one placement must be the dropped one. The
               // drop lands 200 px right of the note "la", hence a start after zero.
               return placed.size() == 1 && placed.front().motif == "hit" && placed.front().start > 0.0f;
             }),
       nullptr,
       live_song},
      // The motif opens in a sheet of its own, a tab beside the song's sheet's.
      {"Motifs: Place on layer",
       {click("Motifs"), tile, click("Motifs"), click("Place on layer")},
       holds("a placement of the motif",
             [](Reach& reach) {
               const auto& placed = lead(reach).motifs;
               // Unlike the drag row, this one leaves the start unchecked, since the button is
               // given no position.
               return placed.size() == 1 && placed.front().motif == "hit";
             }),
       nullptr,
       live_song},
  };
}

// The jump from "tune" to "bridge" in live_song gives the graph its second node. The close row
// asks both whether the window is drawn and whether the graph still counts as shown, so hiding it
// in just one of these ways fails.
std::vector<Route> song_graph_routes() {
  return {
      // A node's name is drawn 22 px under its middle.
      {"Song graph: a node", then(graph, {at("the node of bridge", shifted(last("bridge"), {0.0f, -22.0f}))}),
       holds("the song switched", [](Reach& reach) { return reach.app.model().song_name == "bridge"; }), nullptr,
       live_song},
      {"Song graph: the close button", then(graph, {at("its close button", close_button("Song graph"))}),
       holds("the window closed",
             [](Reach& reach) { return !reach.window_drawn("Song graph") && !ui::jumps::song_graph_shown(); }),
       nullptr, live_song},
  };
}

}  // namespace tavrin::test::reach
