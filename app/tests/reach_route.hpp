#pragma once
// The words of the window's reach table: a route is the steps a user takes from a
// fresh editor (clicks on drawn text, at points found in the frame, drags, keys,
// typed numbers), run in headless frames of the whole window with real input, and
// what the route must lead to. The table's rows are spread over the files of the
// parts of the window they reach.

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.hpp"
#include "tavrin/ui/frame.hpp"
#include "tavrin_test/scoped_environment.hpp"

namespace tavrin::test::reach {

// The document every route starts from.
inline constexpr std::string_view reach_song =
    "# Songs\n\n## tune\n@tempo 120\n@marker 4 verse\n@layer lead\n\n# Layers\n\n## lead\nbeep 0 0 1 \"la\" glide "
    "3\nbeep 1 2 1\n\n"
    "# Sounds\n\n## beep\nsine 1\n\n# Tunings\n\n## fine\nequal 53\n";

class Reach;

// A place in the last frame, none when what it looks for is not drawn.
using Where = std::function<std::optional<ImVec2>(Reach&)>;

// One thing the user does: a click on the last drawing of a text (a menu's row is
// drawn over what lies under the menu), a click on a button of the top bar's row
// (its menus are icons: 0 File, 1 View, 2 Settings; counted from its right end, 0 is
// the close button), a frame with no input, a click on the icon a number of
// buttons beside a drawn icon, a click just inside the widget after (or before) a
// label, a key, or a number typed into the field after (or before) a label or at a
// point; text typed into the field that holds the keys; a click at a point found in
// the frame (a right click too), a click again where the last one landed, a drag
// from a point found in the frame, and frames until something holds.
struct Step {
  enum class Kind {
    Click,
    Wait,
    Bar,
    BarEnd,
    Beside,
    After,
    Before,
    Key,
    TypeNumber,
    TypeBefore,
    TypeAt,
    Type,
    At,
    Again,
    Drag,
    Until
  };
  Kind kind = Kind::Click;
  std::string_view text;
  float buttons = 0.0f;
  SDL_Keycode key = SDLK_UNKNOWN;
  uikit::Modifiers held;
  std::string_view typed;
  std::size_t from_end = 0;  // which drawing of the text, counted back from the last
  ImGuiMouseButton button = ImGuiMouseButton_Left;
  int frames = 1;
  ImVec2 travel{0.0f, 0.0f};  // how far a drag moves the pointer
  Where where = nullptr;
  Where towards = nullptr;  // where a drag ends, when it is found rather than given
  std::function<bool(Reach&)> until = nullptr;
};

Step click(std::string_view text, std::size_t from_end = 0);
Step right_click(std::string_view text);
// Frames with no input: a window that sizes itself to its content is drawn from its
// second frame on; a question arms itself after half a second.
Step wait(int frames = 1);
Step arm();
Step bar(int button);
Step bar_end(int button);
Step beside(std::string_view icon, float buttons);
Step after(std::string_view label);
Step before(std::string_view label);
Step key(SDL_Keycode pressed, uikit::Modifiers held = {});
Step type_after(std::string_view label, std::string_view typed);
// A slider whose label follows it.
Step type_before(std::string_view label, std::string_view typed);
// A number field at a point found in the frame (a drag field that shows its prefix).
Step type_at(std::string_view what, Where where, std::string_view typed);
Step type(std::string_view typed);
// A click at the point `where` finds in the last frame; `what` names it when it is not
// there.
Step at(std::string_view what, Where where, ImGuiMouseButton button = ImGuiMouseButton_Left,
        uikit::Modifiers held = {});
Step again();
// A press at the point `where` finds, the pointer moved by `travel` over a few frames,
// and the release.
Step drag(std::string_view what, Where where, ImVec2 travel);
// The same to a point found in the frame the drag starts from.
Step drag_to(std::string_view what, Where from, Where to);
// Frames (a few seconds of them at most) until the test holds: work off the frame.
Step until(std::string_view what, std::function<bool(Reach&)> test);
Step until_drawn(std::string_view text);

// What a route leads to, checked after its last step.
struct Leads {
  enum class Kind { Shown, Window, FileDialog, Edit, Holds, Nothing };
  Kind kind = Kind::Shown;
  std::string_view text;  // the text newly drawn, the window's title, an argument of the dialog
  std::function<bool(Reach&)> test = nullptr;
};

Leads shown(std::string_view text);
Leads window(std::string_view title);
Leads file_dialog(std::string_view argument);
Leads edit();
// Neither an edit nor a menu: the gesture is one the window leaves alone.
Leads nothing();
Leads holds(std::string_view what, std::function<bool(Reach&)> test);

struct Route {
  std::string where;
  std::vector<Step> steps;
  Leads leads;
  std::function<void(Reach&)> before = nullptr;  // the state the route starts from
  std::string_view song = reach_song;            // the document it opens first
};

// A failing route is named by where it goes.
void PrintTo(const Route& route, std::ostream* out);

class Reach : public EditorTest {
 public:
  // A window taller than the default one, whose sheet rows are tall enough to carry
  // the notes' lyrics, by which routes find their notes.
  Reach() : EditorTest({1400, 1000}) {}

  using EditorTest::answer_dialog;
  using EditorTest::app;
  using EditorTest::arm_question;
  using EditorTest::edit;
  using EditorTest::fake_zenity;
  using EditorTest::frame;
  using EditorTest::gui;
  using EditorTest::scratch;

  std::size_t drawn(std::string_view text);
  // A window of the title (its id may follow "###") drawn in the last frame.
  bool window_drawn(std::string_view title);
  // The arguments the fake file dialog was run with, one a line; empty when it never ran.
  std::string dialog_arguments();
  test::HeadlessGui::View view();
  void do_step(const Step& step);
  void click_at(ImVec2 point, ImGuiMouseButton button = ImGuiMouseButton_Left);
  // Draws frames, as the program does while a user waits, until the test holds or
  // a few seconds have gone; whether it holds at the end.
  bool wait_for(const std::function<bool()>& test);
  // An environment variable set until the route ends.
  void set_environment(std::string name, std::string value);
  // An edit of the live model, published as the panels publish theirs.
  void change_model(const std::function<void(edit_song::Song&)>& change);

 private:
  void drag_from(ImVec2 start, ImVec2 travel);

  WindowFrame window_;
  ImVec2 last_click_{-1.0f, -1.0f};
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

// A point beside the sheet's drawing of a note's lyric, measured from its lower left
// corner (the sheet writes lyrics in the monospace font, just above the note's line).
Where near(std::string_view lyric, ImVec2 offset);
// On the line of the note sung to the lyric.
Where under(std::string_view lyric);
// The middle of the `nth` drawing of a text right of the first drawing of another, on
// its line, counted from the left.
Where right_of(std::string_view row, std::string_view text, std::size_t nth = 0);
// The middle of the first drawing of a text after the first drawing of another in
// reading order: right of it on its line, else on the nearest line below (a row that
// goes on in the next line in a narrow panel).
Where next_after(std::string_view row, std::string_view text);
// The middle of the first drawing of a text: the Library's rows come before the
// sheet and the mixer, which show the same names.
Where first(std::string_view text);
// The middle of the last drawing of a text: a menu's row over what lies under it.
Where last(std::string_view text);
// The place another finds, moved by an offset.
Where shifted(Where where, ImVec2 offset);
// The lowest of the round handles of this colour, 4 px in radius, at the middle of
// all that is drawn in it (the sheet's handles of a selected note share colours).
Where lowest_handle(ImU32 colour);
// A place along the scroll bar on the axis of the panel that draws the text, at a
// share of its length from 0 to 1: a click there scrolls the panel's content to that
// share of its length.
Where scroll_bar(std::string_view text, int axis, float share);

// The handle at the end of the selected note's line, a square in this colour.
inline constexpr ImU32 end_handle_colour = IM_COL32(255, 200, 120, 255);
// The handle at its start, and the curve points between.
inline constexpr ImU32 start_handle_colour = IM_COL32(120, 200, 255, 255);
Where end_handle();

// The first note of the first layer.
const ostrel::song::Note& first_note(Reach& reach);
const ostrel::track::multisong::Layer& lead(Reach& reach);
bool in_dock(Reach& reach, const panels::PanelKind& kind);
bool status_starts(Reach& reach, std::string_view start);
bool status_says(Reach& reach, std::string_view part);

// The steps of a route followed by more.
std::vector<Step> then(std::vector<Step> steps, const std::vector<Step>& more);
// The routes of the groups, one group after another.
std::vector<Route> joined(std::vector<std::vector<Route>> groups);

// The rows of the table in the files of the parts they reach.
std::vector<Route> humming_routes();
std::vector<Route> live_routes();
std::vector<Route> song_graph_routes();
std::vector<Route> motif_tile_routes();
std::vector<Route> sound_inspector_routes();
std::vector<Route> effect_chain_routes();
std::vector<Route> placement_chip_routes();
std::vector<Route> volume_lane_routes();

}  // namespace tavrin::test::reach
