// Every command, panel and dialog reached from the window as a user meets them: one
// row of the table per route (the clicks and keys from a fresh editor, in headless
// frames of the whole window with real input) and what the route must lead to: a
// window drawn, a panel's body drawn, an edit published, a file dialog asked for.
// And every key the window handles is listed in the Controls window.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "io_tools.hpp"
#include "reach_route.hpp"
#include "brevik/accent/theme.hpp"
#include "brevik/top_bar/draw.hpp"
#include "brevik/window.hpp"
#include "ostrel/system.hpp"
#include "tavrin/io/browse_folders.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/ui/toolbar/toolbar.hpp"
#include "tavrin_test/program_fonts.hpp"

namespace tavrin::test::reach {
namespace {

// A document of the format before the sections were named as they are now.
constexpr std::string_view older_song = "# Meta\ndescription An old song\n\n# Songs\n\n## old\n@tempo 100\n";

// Looks for the tempo that reach.edit(130.0f) gives the document, which opens at 120, so the text
// is found once the edited document was written. A file that can't be opened reads as empty text
// and gives false.
bool saved_on_disk(Reach& reach) {
  std::ifstream file(reach.scratch / "tune.track");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  return text.find("@tempo 130") != std::string::npos;
}

// A link whose server takes the connection and never answers: the fetch it starts
// stays under way while the route is checked.
std::string_view silent_link() {
  // Static, so one server serves the link routes and stays up until the program ends. It starts
  // when the table of routes is built, not when a link route runs.
  static const SilentServer server;
  // Static as well: the function returns a view of this string, and the steps and checks use that
  // view long after the call. It must come after the server, whose address it is made from.
  static const std::string link = server.url() + "/song.track";
  return link;
}

// The sheet: a click on a note's line selects it, a right click on a point of a
// selected note's curve deletes the point, and elsewhere it opens nothing.
std::vector<Route> sheet_routes() {
  const uikit::Modifiers ctrl{.ctrl = true};
  // A point 60 pixels above the drawn lyric "la", clear of the note itself. It moves with the
  // lyric, so the routes don't depend on where the sheet is drawn.
  const Where empty_sheet = near("la", {2.0f, -60.0f});
  // The routes that click twice wait 24 frames after the selecting click, so that the second click
  // is one of its own. The two right clicks that lead to nothing() check both that no edit is
  // published and that no menu opens.
  return {
      {"sheet: a click on a note", {at("the note sung la", under("la"))},
       holds("the note selected", [](Reach& reach) {
         // The pairs are layer index and note index, so {0, 0} is the first note of the first
         // layer. The general selection has to follow as well, since the inspector shows its note
         // rows from there.
         return reach.app.sheet_selection == std::set<std::pair<std::size_t, std::size_t>>{{0, 0}} &&
                std::holds_alternative<Selection::Clips>(reach.app.selection.value);
       })},
      {"sheet: right click on the end of a selected note's curve",
       {at("the note sung la", under("la")), wait(24), at("its end handle", end_handle(), ImGuiMouseButton_Right)},
       holds("the glide gone", [](Reach& reach) { return first_note(reach).pitch_curve().empty(); })},
      {"sheet: right click on empty sheet", {at("the note sung la", under("la")), wait(24),
                                              at("empty sheet", empty_sheet, ImGuiMouseButton_Right)},
       nothing()},
      {"sheet: right click on a note not selected", {at("the note sung la", under("la"), ImGuiMouseButton_Right)},
       nothing()},
      {"sheet: Ctrl+click on empty sheet", {at("empty sheet", empty_sheet, ImGuiMouseButton_Left, ctrl)},
       holds("a third note", [](Reach& reach) { return reach.app.model().layers.at(0).notes.size() == 3; })},
  };
}

// The inspector's rows of the note selected in the sheet, each edited.
std::vector<Route> note_row_routes() {
  // Each route starts from the same click, because the rows appear for a selected note. The edits
  // then show on first_note(), and the lyric "la" with End and "x" becomes "lax".
  const Step select = at("the note sung la", under("la"));
  return {
      {"note rows: pitch", {select, type_after("pitch", "5")},
       holds("pitch 5", [](Reach& reach) { return first_note(reach).pitch == 5.0f; })},
      {"note rows: start", {select, type_after("start", "0.5")},
       holds("start 0.5", [](Reach& reach) { return first_note(reach).start == 0.5f; })},
      {"note rows: duration", {select, type_after("duration", "0.5")},
       holds("half a beat", [](Reach& reach) { return first_note(reach).duration() == 0.5f; })},
      {"note rows: volume", {select, type_after("volume", "0.5")},
       holds("volume 0.5", [](Reach& reach) { return first_note(reach).volume == 0.5f; })},
      {"note rows: glide", {select, type_after("glide", "5")},
       holds("a glide of 5", [](Reach& reach) {
         // The curve is empty when the note has no glide, so that is tested before back(). A glide
         // of 5 is the y of the curve's last point.
         const auto curve = first_note(reach).pitch_curve();
         return !curve.empty() && curve.back().y == 5.0f;
       })},
      {"note rows: vol ramp", {select, type_after("vol ramp", "2")},
       holds("a volume ramp", [](Reach& reach) { return !first_note(reach).volume_curve().empty(); })},
      {"note rows: Lyric", {select, after("Lyric"), key(SDLK_END), type("x")},
       holds("the lyric typed", [](Reach& reach) { return first_note(reach).text() == "lax"; })},
      {"note rows: Articulation", {select, after("Articulation"), wait(), click("legato")},
       holds("legato", [](Reach& reach) { return first_note(reach).legato(); })},
      {"note rows: Delete clip", {select, click("Delete clip")},
       holds("one note left", [](Reach& reach) { return reach.app.model().layers.at(0).notes.size() == 1; })},
  };
}

// The song toolbar's other drags and the strip's sliders.
std::vector<Route> toolbar_routes() {
  // The ramp is kept as a ratio: 60 typed against the document's tempo of 120 is 0.5. The note
  // value is the second "4" to the right of "Bar", the first being the beats. Zoom and Vol are
  // clicked just behind their labels, near the low end of the slider, so their checks are limits
  // and not exact numbers.
  return {
      {"song toolbar: ramp to", {type_after("ramp to", "60")},
       holds("a ramp to half the tempo", [](Reach& reach) { return reach.app.model().tempo_ramp == 0.5f; })},
      {"song toolbar: Bar", {type_after("Bar", "6")},
       holds("six beats a bar", [](Reach& reach) { return reach.app.model().signature.beats_per_bar == 6; })},
      {"song toolbar: note value", {at("the note value", right_of("Bar", "4", 1)), wait(), click("8")},
       holds("an eighth a beat", [](Reach& reach) { return reach.app.model().signature.beat_unit == 8; })},
      {"strip: Zoom", {after("Zoom")}, holds("zoomed far out", [](Reach& reach) { return reach.app.px_per_beat < 10.0f; })},
      {"strip: Vol", {after("Vol")}, holds("turned down", [](Reach& reach) { return reach.app.master_volume < 0.1f; })},
  };
}

// The Info panel's fields, each typed into.
std::vector<Route> info_routes() {
  // The stated return type keeps this a reference; without it each call would copy the meta data.
  // The lambda is captured by value in the checks, which run after this function has returned.
  const auto& meta = [](Reach& reach) -> const quillet::meta::Meta& { return reach.app.model().meta; };
  // Each route opens the panel and clicks behind the label to reach the field. The typed tags
  // "slow, dark" have to come out as two entries, with the blank after the comma dropped.
  return {
      {"Info: Title", {click("Info"), after("Title"), type("Night")},
       holds("the title", [meta](Reach& reach) { return meta(reach).title == "Night"; })},
      {"Info: Author", {click("Info"), after("Author"), type("Ada")},
       holds("the author", [meta](Reach& reach) { return meta(reach).author == "Ada"; })},
      {"Info: Description", {click("Info"), after("Description"), type("calm")},
       holds("the description", [meta](Reach& reach) { return meta(reach).description == "calm"; })},
      {"Info: Tags", {click("Info"), after("Tags"), type("slow, dark")},
       holds("two tags", [meta](Reach& reach) { return meta(reach).tags == std::vector<std::string>{"slow", "dark"}; })},
  };
}

// The link dialog's submits: a click on its button and Enter in the field.
std::vector<Route> link_routes() {
  // One link for all the routes, held as a view of the static string in silent_link(), so the
  // closures may keep it.
  const std::string_view link = silent_link();
  // Checks the status line, which keeps saying "Fetching" with the link because the server does
  // not answer. With a server that did answer, the message could be replaced before the check saw
  // it.
  const auto fetched = [link](Reach& reach) { return status_says(reach, "Fetching " + std::string(link)); };
  return {
      {"link dialog: Open", {bar(0), click("Open link\u2026"), wait(), type(link), click("Open")},
       holds("the link fetched", fetched)},
      {"link dialog: Enter", {bar(0), click("Open link\u2026"), wait(), type(link), key(SDLK_RETURN)},
       holds("the link fetched", fetched)},
      {"link dialog: Import", {bar(0), click("Import link\u2026"), wait(), type(link), click("Import")},
       holds("the link fetched", fetched)},
  };
}

// Writes to the model directly and then calls reserialize(), as the other setups that bypass the
// editor's commands do. It runs before the test notes the source text, so it does not count as the
// route's own edit.
void with_subtitle(Reach& reach) {
  reach.app.model().subtitles = {{"Hello", 1.0f}};
  reach.app.reserialize();
}

// For the exports, file_dialog() holds text that has to be among the dialog's arguments: the name
// offered, "tune.srt" from the document tune.track, or the file filter. The empty line is made by
// "+ at playhead" with nothing typed, and its export must end in a status message and not in a
// dialog.
std::vector<Route> library_routes() {
  // The document has a single layer, so deleting it leaves the list empty. Renaming goes through
  // the same menu: the name in it is clicked, End puts the caret behind "lead", and "2" with Enter
  // makes "lead2".
  return {
      {"Layers: a layer's menu, Delete layer",
       {click("Layers"), at("the layer's row", first("lead"), ImGuiMouseButton_Right), wait(), click("Delete layer")},
       holds("no layer left", [](Reach& reach) { return reach.app.model().layers.empty(); })},
      {"Layers: a layer's menu, its name",
       {click("Layers"), at("the layer's row", first("lead"), ImGuiMouseButton_Right), wait(), click("lead"),
        key(SDLK_END), type("2"), key(SDLK_RETURN)},
       holds("the layer renamed", [](Reach& reach) { return reach.app.model().layers.at(0).name == "lead2"; })},
      {"Subs: Export .srt", {click("Subs"), click("Export .srt")}, file_dialog("tune.srt"), with_subtitle},
      {"Subs: Export .srt offers SubRip files", {click("Subs"), click("Export .srt")}, file_dialog("SubRip | *.srt"),
       with_subtitle},
      {"Subs: .vtt", {click("Subs"), click(".vtt")}, file_dialog("tune.vtt"), with_subtitle},
      {"Subs: Export .srt of an empty line", {click("Subs"), click("+ at playhead"), wait(), click("Export .srt")},
       holds("nothing to export", [](Reach& reach) { return reach.app.status == "No subtitles to export"; })},
      {"Subs: overlay", {click("Subs"), click("overlay")},
       holds("the overlay on", [](Reach& reach) { return reach.app.subtitle_overlay; })},
      {"Jumps: + Jump at", {click("Jumps"), click("+ Jump at")},
       holds("a jump at a beat", [](Reach& reach) { return reach.app.model().jumps_at.size() == 1; })},
  };
}

// The Browse panel's file tree: a file's menu and the question before a deletion.
void browse_library(Reach& reach) {
  // The file is written before its folder is added, so the first reading of the folder finds it.
  // It holds one sound, and the quick import route picks it under "Sounds (1)".
  reach.scratch.write("library/kit.track", "# Sounds\n\n## kick\nsine 1\n");
  io::add_browse_folder(reach.app, reach.scratch / "library");
}

// Asks the disk and not the app's tree, so a route passes when the file operation itself has
// happened.
bool in_library(Reach& reach, std::string_view name) { return std::filesystem::exists(reach.scratch / "library" / name); }

std::vector<Route> browse_routes() {
  // The folder's content may take some frames to appear, so the right click waits until the file
  // is drawn. then() puts these steps in front of each route's own.
  const std::vector<Step> menu = {click("Browse"), until_drawn("kit.track"), right_click("kit.track"), wait()};
  // "Delete" is the text of the menu entry and of the question's button alike. The three frames
  // between the two clicks let the question take the menu's place; without them the second click
  // could find the menu entry again. Keep has to leave the file and also clear the pending
  // deletion.
  return {
      {"Browse: a file's menu, New file", then(menu, {click("New file")}),
       holds("a new file", [](Reach& reach) { return in_library(reach, "New file"); }), browse_library},
      {"Browse: a file's menu, New folder", then(menu, {click("New folder")}),
       holds("a new folder", [](Reach& reach) { return in_library(reach, "New folder"); }), browse_library},
      {"Browse: a file's menu, Rename", then(menu, {click("Rename"), wait(), type("drums"), key(SDLK_RETURN)}),
       holds("the file renamed", [](Reach& reach) { return !in_library(reach, "kit.track"); }), browse_library},
      {"Browse: a file's menu, Delete", then(menu, {click("Delete")}), window("Delete file"), browse_library},
      {"Delete file: Delete", then(menu, {click("Delete"), wait(3), click("Delete")}),
       holds("the file gone", [](Reach& reach) { return !in_library(reach, "kit.track"); }), browse_library},
      {"Delete file: Keep", then(menu, {click("Delete"), wait(3), click("Keep")}),
       holds("the file kept", [](Reach& reach) { return in_library(reach, "kit.track") && !reach.app.pending_deletion; }),
       browse_library},
  };
}

// A take recorded through SDL's disk driver, whose file name is taken already.
void recording_taken(Reach& reach) {
  // An empty file is enough: what matters is that the name of the take is in use.
  reach.scratch.write("recording.wav", "");
  // 768000 zero bytes with a four-byte float, which is silence. Read as stereo floats at 48000 a
  // second they last two seconds, well over the tenth of a second the route waits for.
  const std::filesystem::path input = reach.scratch.write("input.raw", std::string(48000 * 2 * 2 * sizeof(float), '\0'));
  // SDL reads these variables when it opens its audio, so they must be set before the steps click
  // Mic. The disk driver then takes its input from one file and writes its output to another, and
  // no sound card is needed.
  reach.set_environment("SDL_AUDIODRIVER", "disk");
  reach.set_environment("SDL_DISKAUDIOFILEIN", input.string());
  reach.set_environment("SDL_DISKAUDIOFILE", (reach.scratch / "output.raw").string());
}

// The conflict: the document has unsaved work and its file changes on disk, on a
// line the work did not touch.
void changed_on_disk(Reach& reach) {
  // The edit comes before the write, so the document already has unsaved work, tempo 130, when the
  // change on disk is noticed.
  reach.edit(130.0f);
  reach.frame();
  // Starts from the song as it was opened, so the file keeps tempo 120 and differs from it in one
  // note alone. That lets the checks tell the two versions apart.
  std::string text(reach_song);
  // The 10 is the length of "beep 1 2 1". The note at beat 1 goes from pitch 2 to pitch 5. If the
  // song no longer held that line, find() would give npos and replace() would throw
  // std::out_of_range.
  text.replace(text.find("beep 1 2 1"), 10, "beep 1 5 1");
  reach.scratch.write("tune.track", text);
}

// True when the second note has the pitch written to disk. Together with the tempo it names the
// outcome: pitch 5 with 120 is the file's version, pitch 5 with 130 is the merge of both.
bool took_disk_change(Reach& reach) { return reach.app.model().layers.at(0).notes.at(1).pitch == 5.0f; }

std::vector<Route> dialog_routes() {
  // The first click starts a take and again() ends it, once a tenth of a second has been recorded.
  // The recorder is tested before it is asked for its length, since it is not there until the take
  // has begun.
  const std::vector<Step> take = {click("Mic"), until("a tenth of a second recorded", [](Reach& reach) {
                                    return reach.app.files->recorder && reach.app.files->recorder->recorded_seconds() >= 0.1f;
                                  }),
                                  again(), wait()};
  // The app notices the changed file in some later frame, so the routes wait for the conflict
  // itself and not for a number of frames.
  const Step conflict = until("the change on disk seen", [](Reach& reach) { return reach.app.conflict.has_value(); });
  // arm() stands before the clicks on a question that was just raised, as the question needs a
  // moment before it can be answered. Cancelling the save has to leave three things so: the file
  // without tempo 130, the conflict still open, and the request to save over it withdrawn.
  return {
      {"strip: Mic on a taken name", take, window("Recording exists"), recording_taken},
      {"Recording exists: Overwrite", then(take, {click("Overwrite")}),
       holds("the take written", [](Reach& reach) { return status_starts(reach, "Recorded "); }), recording_taken},
      {"Recording exists: Keep both", then(take, {click("Keep both")}),
       holds("a second file", [](Reach& reach) { return std::filesystem::exists(reach.scratch / "recording_1.wav"); }),
       recording_taken},
      {"Recording exists: Discard", then(take, {click("Discard")}),
       holds("the take dropped", [](Reach& reach) { return reach.app.status == "Recording discarded"; }),
       recording_taken},
      {"file changed on disk with unsaved work", {conflict}, window("File changed on disk"), changed_on_disk},
      {"File changed on disk: Reload from disk", {conflict, arm(), click("Reload from disk (R)")},
       holds("the file's version", [](Reach& reach) { return took_disk_change(reach) && reach.app.model().bpm == 120.0f; }),
       changed_on_disk},
      {"File changed on disk: Overwrite the file", {conflict, arm(), click("Overwrite the file (O)")},
       holds("the file saved", saved_on_disk), changed_on_disk},
      {"File changed on disk: Merge both", {conflict, arm(), click("Merge both (M)")},
       holds("both versions", [](Reach& reach) { return took_disk_change(reach) && reach.app.model().bpm == 130.0f; }),
       changed_on_disk},
      {"File changed on disk: Ctrl+S", {conflict, key(SDLK_s, {.ctrl = true})}, window("Save over the other version?"),
       changed_on_disk},
      {"Save over the other version: Overwrite", {conflict, key(SDLK_s, {.ctrl = true}), arm(), click("Overwrite")},
       holds("the file saved", saved_on_disk), changed_on_disk},
      {"Save over the other version: Reload", {conflict, key(SDLK_s, {.ctrl = true}), arm(), click("Reload")},
       holds("the file's version", [](Reach& reach) { return took_disk_change(reach) && reach.app.model().bpm == 120.0f; }),
       changed_on_disk},
      {"Save over the other version: Cancel", {conflict, key(SDLK_s, {.ctrl = true}), arm(), click("Cancel")},
       holds("nothing written, the conflict kept",
             [](Reach& reach) { return !saved_on_disk(reach) && reach.app.conflict && !reach.app.files->save_over_conflict; }),
       changed_on_disk},
      {"Source: Ctrl+F", {click("Source"), click("@tempo"), key(SDLK_f, {.ctrl = true})}, window("Find")},
      {"find bar: typing", {click("Source"), click("@tempo"), key(SDLK_f, {.ctrl = true}), wait(), type("tempo")},
       shown("1 match(es)")},
  };
}

// Takes the "?" button as the sign of the bar, so this holds as long as nothing else in the window
// draws a question mark.
bool bar_shown(Reach& reach) { return reach.drawn("?") > 0; }

// The top bar's other buttons, the Controls window's list, the View menu's reset.
std::vector<Route> bar_routes() {
  // bar_end() counts from the right end: 0 is the close button, 1 the one that hides the bar.
  // bar() counts the menus from the left: File, View, Settings. Reset layout first hides the
  // mixer, so that there is something to bring back, and Dark first picks Light for the same
  // reason.
  return {
      {"bar: hide the top bar", {bar_end(1)}, holds("the bar hidden", [](Reach& reach) { return !bar_shown(reach); })},
      {"bar: the handle of a hidden bar", {bar_end(1), wait(), at("the handle", [](Reach&) { return ImVec2{700.0f, 3.0f}; })},
       holds("the bar shown", bar_shown)},
      {"Controls: a row", {click("?"), wait(), click("New document")},
       holds("a second document", [](Reach& reach) { return reach.app.documents.size() == 2; })},
      {"Controls: filter and Enter", {key(SDLK_h, {.alt = true}), wait(), type("new song"), wait(), key(SDLK_RETURN)},
       holds("a second song", [](Reach& reach) { return reach.app.model().song_order.size() == 2; })},
      {"Controls: Esc", {key(SDLK_h, {.alt = true}), wait(), key(SDLK_ESCAPE)},
       holds("the window closed", [](Reach& reach) { return !reach.window_drawn("Controls"); })},
      {"View: Reset layout", {bar(1), click("Mixer"), bar(1), click("Reset layout")},
       holds("the mixer back", [](Reach& reach) { return in_dock(reach, panels::PanelKind{panels::PanelKind::Mixer{}}); })},
      {"Settings: Dark", {bar(2), click("Light"), click("Dark")},
       holds("the dark theme", [](Reach&) { return !brevik::accent::is_light(); })},
  };
}

// The question before unsaved work is closed, each of its answers.
std::vector<Route> unsaved_routes() {
  // Tempo 130 is the work not yet saved, and the text saved_on_disk() looks for after Save. The
  // close button then raises the question instead of closing.
  const auto unsaved = [](Reach& reach) { reach.edit(130.0f); };
  return {
      {"Unsaved changes: Save (S)", {bar_end(0), arm(), click("Save (S)")}, holds("the file saved", saved_on_disk),
       unsaved},
      {"Unsaved changes: Discard (D)", {bar_end(0), arm(), click("Discard (D)")},
       holds("the window closes", [](Reach& reach) { return brevik::window::commands(reach.gui.widgets()).close; }),
       unsaved},
      {"Unsaved changes: Cancel (Esc)", {bar_end(0), arm(), click("Cancel (Esc)")},
       holds("the question gone", [](Reach& reach) { return !reach.window_drawn("Unsaved changes"); }), unsaved},
  };
}

// A region from beat 0 to beat 2. It is set on the app and not in the model, so the source text
// stays the same and a later change of it can come only from the route.
void with_region(Reach& reach) { reach.app.loop_region = {{0.0f, 2.0f}}; }

// The strip's menus: the markers and time rows of Edit, the quick import of the
// configured folders.
std::vector<Route> strip_menu_routes() {
  // Being in the dock is not enough, as the panel could lie behind another tab. The drawn button
  // shows that its body is in front.
  const auto browse_shown = [](Reach& reach) {
    return in_dock(reach, panels::PanelKind{panels::PanelKind::Browse{}}) && reach.drawn("+ Add folder") > 0;
  };
  return {
      {"Edit: a marker's \u25B6", {click("Edit"), wait(), click("\u25B6")},
       holds("the playhead at the marker", [](Reach& reach) { return reach.app.play_position == 4.0f; })},
      {"Edit: \u00F72", {click("Edit"), wait(), click("\u00F72")}, edit(), with_region},
      {"Edit: Apply", {click("Edit"), wait(), click("Apply")}, edit(), with_region},
      {"Quick import: a file of the folders",
       {until_drawn("Quick import"), until("the folders read", [](Reach& reach) { return !reach.app.catalog.empty(); }),
        click("Quick import"), wait(), click("Sounds (1)"), wait(), click("kit")},
       holds("kit imported", [](Reach& reach) { return reach.app.model().imports.size() == 1; }), browse_library},
      {"Quick import: Browse folders\u2026", {click("Quick import"), wait(), click("Browse folders\u2026"), wait()},
       holds("the Browse panel", browse_shown), browse_library},
      {"Quick import: Set up import folders\u2026",
       {click("Quick import"), wait(), click("Set up import folders\u2026"), wait()}, holds("the Browse panel", browse_shown)},
  };
}

// Each panel's row controls: the mixer's, the Sounds tab's, the Jumps editor's.
std::vector<Route> panel_control_routes() {
  // The letters M and S are drawn in many places, so the buttons are found to the right of the
  // layer's name. The route to a jump's condition first adds a jump, whose condition reads
  // "always" until another is picked.
  return {
      {"Mixer: M", {at("the layer's M", right_of("lead", "M"))},
       holds("the layer muted", [](Reach& reach) { return lead(reach).mute; })},
      {"Mixer: S", {at("the layer's S", right_of("lead", "S"))},
       holds("the layer soloed", [](Reach& reach) { return lead(reach).solo; })},
      {"Mixer: fx", {at("the layer's fx", right_of("lead", "fx")), wait()}, shown("+ Effect")},
      {"Mixer: Clear M/S", {at("the layer's M", right_of("lead", "M")), click("Clear M/S")},
       holds("nothing muted", [](Reach& reach) { return !lead(reach).mute; })},
      {"Sounds: a sound", {at("the sound's row", first("beep"))},
       holds("the sound selected", [](Reach& reach) {
         // get_if gives null when something other than a sound is selected, so the pointer is
         // tested before the name is read.
         const auto* sound = std::get_if<Selection::Sound>(&reach.app.selection.value);
         return sound != nullptr && sound->name == "beep";
       })},
      {"Sounds: Select notes using this sound",
       {at("the sound's row", first("beep"), ImGuiMouseButton_Right), wait(), click("Select notes using this sound")},
       holds("both notes selected", [](Reach& reach) { return reach.app.sheet_selection.size() == 2; })},
      {"Jumps: seed", {click("Jumps"), click("seed")},
       holds("a seed", [](Reach& reach) { return reach.app.model().seed.has_value(); })},
      {"Jumps: a jump's condition", {click("Jumps"), click("+ Jump", 1), wait(), click("always"), wait(), click("plays")},
       holds("a condition", [](Reach& reach) {
         // A list of jumps that is still empty must not reach front(), so it is tested first. The
         // check asks for some condition, not for a certain one.
         return !reach.app.model().jumps.empty() && reach.app.model().jumps.front().condition.has_value();
       })},
  };
}

// Replaces the cancelled answer from SetUp: the fake dialog now returns the path of a document in
// the older format. The steps have to open the dialog themselves.
void older_document_picked(Reach& reach) {
  reach.fake_zenity(reach.scratch.write("old.song", std::string(older_song)).string());
}

// Adds the import without an alias, which is why the alias route can click "no alias".
void with_bank_import(Reach& reach) { reach.app.add_import("std:drums"); }

// The × of an import is enabled once its usage, worked out off the frame, is known
// to leave it unused.
Step import_usage_known() {
  // The three tests go together: the result belongs to the present text, there is a result, and it
  // has one row for the one import. The rows are tested before size() is called on them.
  return until("the import's usage worked out", [](Reach& reach) {
    const auto& rows = reach.app.import_usage().rows;
    return reach.app.import_usage_is_current() && rows && rows->size() == 1;
  });
}

// Opening a file makes it the live document, so tune.track lies behind it and the click on its tab
// has something to change.
void second_document(Reach& reach) { io::load_path(reach.app, reach.scratch.write("other.track", std::string(small_song))); }

// The sheet's ruler and double click, the upgrade question's answers, the document
// tabs, and the items of the library tabs, which the inspector shows.
std::vector<Route> more_routes() {
  const Step select = at("the note sung la", under("la"));
  const Step on_line = at("the note's line", near("la", {12.0f, 2.0f}));
  // The setup has the fake dialog return the older file, so choosing "Open..." leads straight to
  // the question about converting it.
  const std::vector<Step> upgrade = {bar(0), click("Open..."), arm()};
  // Builds the check for an inspector: something is selected, meaning any alternative but the
  // variant's first, and a text belonging to that kind of inspector is drawn.
  const auto selected = [](std::string_view kind_name) {
    return [kind_name](Reach& reach) { return reach.app.selection.value.index() != 0 && reach.drawn(kind_name) > 0; };
  };
  // The marker is clicked on its name, drawn a little to the right of its beat, so the playhead
  // may land between 4.0 and 4.5. For the double click, on_line stands twice with no wait between,
  // while the 24 frames before keep the selecting click out of it. The glide then has three
  // points, the new one between its two ends.
  return {
      {"sheet: a click on the ruler", {at("the marker on the ruler", first("verse"))},
       holds("the playhead at the marker", [](Reach& reach) {
         return reach.app.play_position >= 4.0f && reach.app.play_position <= 4.5f;
       })},
      {"sheet: a double click on a selected note's line", {select, wait(24), on_line, on_line},
       holds("a point in the middle of the glide", [](Reach& reach) { return first_note(reach).pitch_curve().size() == 3; })},
      {"Older file format: Convert and open", then(upgrade, {click("Convert and open")}),
       holds("the converted file open", [](Reach& reach) { return reach.app.documents.size() == 2; }),
       older_document_picked},
      {"Older file format: Leave it alone", then(upgrade, {click("Leave it alone")}),
       holds("nothing converted", [](Reach& reach) { return status_says(reach, "was left as it is"); }),
       older_document_picked},
      {"document tabs: the other document", {click("tune.track")},
       holds("tune.track live", [](Reach& reach) { return reach.app.document_title(reach.app.active_document) == "tune.track"; }),
       second_document},
      {"Layers: a layer", {click("Layers"), at("the layer's row", first("lead"))}, holds("the layer inspector", selected("+ Effect"))},
      {"Tunings: a tuning", {click("Tunings"), click("fine")},
       holds("the tuning selected", [](Reach& reach) {
         const auto* tuning = std::get_if<Selection::Tuning>(&reach.app.selection.value);
         return tuning != nullptr && tuning->name == "fine";
       })},
      {"Motifs: Delete motif", {click("Motifs"), click("+ Motif"), wait(), click("Delete motif")},
       holds("no motif", [](Reach& reach) { return reach.app.model().motifs.empty(); })},
      {"layer inspector: + Effect", {click("Layers"), at("the layer's row", first("lead")), wait(), click("+ Effect"), wait(),
                                     click("Lowpass")},
       holds("an effect on the layer", [](Reach& reach) { return lead(reach).effects.size() == 1; })},
      {"sound inspector: + Harmonic", {at("the sound's row", first("beep")), wait(), click("+ Harmonic")}, edit()},
      {"Change tuning: Keep pitch numbers", {click("Tunings"), click("\u00BB"), wait(), click("Keep pitch numbers")},
       holds("the layer in the tuning", [](Reach& reach) { return lead(reach).tuning == "fine"; })},
      {"Change tuning: Remap to nearest pitch", {click("Tunings"), click("\u00BB"), wait(), click("Remap to nearest pitch")},
       holds("the notes remapped", [](Reach& reach) { return lead(reach).tuning == "fine" && lead(reach).notes.at(1).pitch != 2.0f; })},
      {"Change tuning: Cancel", {click("Tunings"), click("\u00BB"), wait(), click("Cancel")},
       holds("the layer as it was", [](Reach& reach) { return !lead(reach).tuning && !reach.window_drawn("Change tuning"); })},
      {"Waves: a wave", {click("Waves"), click("+ Wave"), wait()}, shown("Drag a point; double-click to add one")},
      {"Imports: \u00D7", {click("Imports"), until_drawn("std:drums"), import_usage_known(), before("std:drums")},
       holds("the import removed", [](Reach& reach) { return reach.app.model().imports.empty(); }), with_bank_import},
      {"Imports: as", {click("Imports"), until_drawn("std:drums"), click("no alias"), type("kit"), key(SDLK_RETURN)},
       holds("the alias", [](Reach& reach) {
         return reach.app.model().imports.size() == 1 && reach.app.model().imports.front().alias == "kit";
       }),
       with_bank_import},
      {"Live: a jump of the running song", {click("Play"), click("Live"), wait(), click("\u00BB tune")},
       holds("the jump taken", [](Reach& reach) { return reach.app.status == "Jumped via jump 0"; }),
       [](Reach& reach) {
         ostrel::track::multisong::Jump jump;
         jump.target = "tune";
         reach.app.model().jumps.push_back(jump);
         reach.app.reserialize();
       }},
  };
}

// The route to a panel through the View menu: its row hides it, the row again brings
// it back, active in a tab bar, and its body draws the marker text.
Route panel_route(std::string_view title, panels::PanelKind kind, std::string_view marker) {
  // The menu is opened twice because a click on a row closes it. The check wants the panel in the
  // dock and its marker drawn, since a panel brought back behind another tab would draw nothing.
  return {"View menu: " + std::string(title),
          {bar(1), click(title), bar(1), click(title)},
          holds(marker, [kind, marker](Reach& reach) { return in_dock(reach, kind) && reach.drawn(marker) > 0; })};
}

std::vector<Route> routes() {
  using panels::LibraryTab;
  using panels::PanelKind;
  // A row gives the route's name, its steps, what it leads to and, where needed, a setup that runs
  // before the first frame. The name becomes part of the test's name. Texts are matched as drawn,
  // and a number after the text, as in click("Save", 1), picks a later drawing, counted from 0.
  std::vector<Route> table = {
      // The top bar's File menu, row by row.
      {"File: Open...", {bar(0), click("Open...")}, file_dialog("--file-filter=Track")},
      {"File: Save", {bar(0), click("Save", 1)}, holds("the file saved", saved_on_disk),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"File: Save as...", {bar(0), click("Save as...")}, file_dialog("--save")},
      {"File: Reload", {bar(0), click("Reload")},
       holds("the file read again", [](Reach& reach) { return status_starts(reach, "Reloaded"); })},
      {"File: New document", {bar(0), click("New document")},
       holds("a second document", [](Reach& reach) { return reach.app.documents.size() == 2; })},
      {"File: New song in this document", {bar(0), click("New song in this document")},
       holds("a second song", [](Reach& reach) { return reach.app.model().song_order.size() == 2; })},
      {"File: Close document", {bar(0), click("Close document")},
       holds("the document closed", [](Reach& reach) { return reach.app.document_title(reach.app.active_document) != "tune.track"; })},
      {"File: Open link\u2026", {bar(0), click("Open link\u2026")}, window("Open link")},
      {"File: Import sounds\u2026", {bar(0), click("Import sounds\u2026")}, file_dialog("--file-filter=Track")},
      {"link dialog: Cancel", {bar(0), click("Open link\u2026"), wait(), click("Cancel")},
       holds("the dialog closed", [](Reach& reach) { return !reach.window_drawn("Open link"); })},
      {"File: Import link\u2026", {bar(0), click("Import link\u2026")}, window("Import link")},
      {"File: Import MIDI\u2026", {bar(0), click("Import MIDI\u2026")}, file_dialog("MIDI")},
      {"File: Export audio\u2026", {bar(0), click("Export audio\u2026")}, file_dialog("tune.wav")},
      {"File: Export stems\u2026", {bar(0), click("Export stems\u2026")}, file_dialog("--directory")},
      {"File: Export sounds pack\u2026", {bar(0), click("Export sounds pack\u2026")}, file_dialog("sounds.track")},
      {"File: Export tunings pack\u2026", {bar(0), click("Export tunings pack\u2026")}, file_dialog("tunings.track")},
      {"File: a recent file", {bar(0), click("other.track")},
       holds("the file open again", [](Reach& reach) { return reach.app.documents.size() == 2; }),
       [](Reach& reach) {
         // Opening and closing the second file leaves it in the list of recent files with one
         // document open. Two documents after the click therefore mean that the file was opened
         // again.
         io::load_path(reach.app, reach.scratch.write("other.track", std::string(small_song)));
         reach.app.close_document(reach.app.active_document);
       }},
      // The Settings menu.
      {"Settings: Light", {bar(2), click("Light")}, holds("the light theme", [](Reach&) { return brevik::accent::is_light(); })},
      {"Settings: Top bar", {bar(2), click("Top bar")},
       holds("the bar hidden", [](Reach& reach) { return reach.drawn("?") == 0; })},
      {"Settings: Vividness", {bar(2)}, shown("Vividness")},
      // The bar's tools and buttons.
      {"bar: ? opens the Controls window", {click("?")}, window("Controls")},
      // The tools, left to right: save, undo, redo, open, then the Controls window's "?".
      {"bar: Undo tool", {beside("?", -3.0f)}, holds("the edit undone", [](Reach& reach) { return reach.app.model().bpm == 120.0f; }),
       [](Reach& reach) {
         // The frame before the edit lets the opened document settle, so the undo takes back the
         // edit alone and the tempo returns from 130 to 120.
         reach.frame();
         reach.edit(130.0f);
       }},
      {"bar: Redo tool", {beside("?", -2.0f)}, holds("the edit redone", [](Reach& reach) { return reach.app.model().bpm == 130.0f; }),
       [](Reach& reach) {
         reach.edit(130.0f);
         // The frame closes the undo step of the edit. undo() then brings the tempo back to 120,
         // and the redo tool has to make it 130 again.
         reach.frame();
         reach.app.undo();
       }},
      {"bar: Save tool", {beside("?", -4.0f)}, holds("the file saved", saved_on_disk),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"bar: Open tool", {beside("?", -1.0f)}, file_dialog("--file-filter=Track")},
      {"bar: close button", {bar_end(0)},
       holds("the window closes", [](Reach& reach) { return brevik::window::commands(reach.gui.widgets()).close; })},
      {"bar: close button with unsaved work", {bar_end(0)}, window("Unsaved changes"),
       [](Reach& reach) { reach.edit(130.0f); }},
      {"keys: Alt+H", {key(SDLK_h, {.alt = true})}, window("Controls")},
      {"keys: Ctrl+Shift+O on unsaved work", {key(SDLK_o, {.ctrl = true, .shift = true})}, window("Unsaved changes"),
       [](Reach& reach) { reach.edit(130.0f); }},
      // The transport strip and its menus.
      {"strip: Play", {click("Play")}, holds("playing", [](Reach& reach) { return reach.app.play_started.has_value(); })},
      {"strip: Stop", {click("Play"), click("Stop")}, holds("stopped", [](Reach& reach) { return !reach.app.play_started; })},
      {"strip: Loop", {click("Loop")}, holds("looping", [](Reach& reach) { return reach.app.loop_playback; })},
      {"strip: Rec", {click("Rec")}, holds("recording the keys", [](Reach& reach) { return reach.app.recording; })},
      {"strip: octave up", {after("Oct+0")}, holds("an octave up", [](Reach& reach) { return reach.app.piano_octave == 1; })},
      {"strip: octave down", {before("Oct+0")}, holds("an octave down", [](Reach& reach) { return reach.app.piano_octave == -1; })},
      {"strip: Mic", {click("Mic")}, holds("a word on the microphone", [](Reach& reach) { return reach.app.status.has_value(); })},
      {"strip: Hum", {click("Hum")}, holds("a word on humming", [](Reach& reach) { return reach.app.status.has_value() || reach.app.hum; })},
      {"strip: humming settings", {click("\u2699")}, shown("Back to defaults")},
      {"strip: Quantize", {click("Quantize")}, edit(), [](Reach& reach) {
         // Moves the second note off the grid: 2.1 lies between 2.0 and 2.25 at the strip's snap
         // of 1/4. On a note that sits on the grid, Quantize would change nothing and the route
         // would see no edit.
         reach.app.model().layers[0].notes.edit()[1].start = 2.1f;
         reach.app.reserialize();
         reach.frame();
         // Names the note by layer and note index, so it is set after the moved note has been
         // written out and a frame has run.
         reach.app.sheet_selection = {{0, 1}};
         reach.app.mirror_sheet_selection();
       }},
      {"strip: vol lane", {click("vol lane")}, holds("the volume lane", [](Reach& reach) { return reach.app.volume_lane; })},
      {"strip: layer rows", {click("layer rows")}, holds("layer rows", [](Reach& reach) { return reach.app.layer_rows; })},
      {"strip: Snap", {click("1/4"), click("1/8")}, holds("snap 1/8", [](Reach& reach) { return reach.app.snap == 0.125f; })},
      {"strip: Edit, a marker", {click("Edit"), click("+ Marker at")}, edit()},
      {"strip: Edit, insert beats", {click("Edit"), click("Insert 0.25 beats at 0")}, edit()},
      {"strip: Edit, remove the region", {click("Edit"), click("Remove the region")}, edit(),
       [](Reach& reach) { reach.app.loop_region = {{1.0f, 2.0f}}; }},
      {"strip: Edit, scale the region", {click("Edit"), click("\u00D72")}, edit(),
       [](Reach& reach) { reach.app.loop_region = {{0.0f, 2.0f}}; }},
      {"strip: Quick import", {click("Quick import")}, shown("Set up import folders\u2026")},
      // The song toolbar.
      {"song toolbar: Tempo", {type_after("Tempo", "90")},
       holds("tempo 90", [](Reach& reach) { return reach.app.model().bpm == 90.0f; })},
      {"song toolbar: Length", {after("Length")},
       holds("a length set", [](Reach& reach) { return reach.app.model().length.has_value(); })},
      // Each panel's own controls, from its tab.
      {"Layers: + Layer", {click("Layers"), click("+ Layer")}, edit()},
      {"Motifs: + Motif", {click("Motifs"), click("+ Motif")}, edit()},
      {"Sounds: + Sound", {click("Sounds"), click("+ Sound")}, edit()},
      {"Tunings: + Tuning", {click("Tunings"), click("+ Tuning")}, edit()},
      {"Tunings: apply to the layer", {click("Tunings"), click("\u00BB")}, window("Change tuning")},
      {"Scales: + Scale", {click("Scales"), click("+ Scale")}, edit()},
      {"Waves: + Wave", {click("Waves"), click("+ Wave")}, edit()},
      {"Subs: + at playhead", {click("Subs"), click("+ at playhead")}, edit()},
      {"Imports: + Add import", {click("Imports"), click("+ Add import")}, file_dialog("--file-filter=Track")},
      {"Browse: + Add folder", {click("Browse"), click("+ Add folder")}, file_dialog("--directory")},
      // "+ Jump" is drawn once on its own and once at the start of "+ Jump at", after it.
      {"Jumps: + Jump", {click("Jumps"), click("+ Jump", 1)},
       holds("a jump at the song's end", [](Reach& reach) { return reach.app.model().jumps.size() == 1; })},
      {"Jumps: Graph", {click("Jumps"), click("Graph")}, window("Song graph")},
      {"Live: + Param", {click("Live"), click("+ Param")}, edit()},
      {"Live: + Snapshot", {click("Live"), click("+ Param"), click("+ Snapshot")},
       holds("a snapshot", [](Reach& reach) { return !reach.app.model().snapshots.empty(); })},
      {"Mixer: + Group", {click("Mixer"), click("+ Group")},
       holds("a group of layers", [](Reach& reach) { return reach.app.settings.groups.size() == 1; })},
      // Dialogs reached by opening a file.
      {"File: Open... an older document", {bar(0), click("Open...")}, window("Older file format"), older_document_picked},
  };
  // The last argument is text from the panel's body as it is drawn, not as the file has it: the
  // Source row looks for "@tempo120", though the document's line has a space there.
  const std::vector<Route> panels = {
      panel_route("Sheet", PanelKind{PanelKind::Sheet{}}, "verse"),
      panel_route("Source", PanelKind{PanelKind::Source{}}, "@tempo120"),
      panel_route("Sounds", PanelKind{PanelKind::Library{LibraryTab::Sounds}}, "+ Sound"),
      panel_route("Layers", PanelKind{PanelKind::Library{LibraryTab::Layers}}, "+ Layer"),
      panel_route("Motifs", PanelKind{PanelKind::Library{LibraryTab::Motifs}}, "+ Motif"),
      panel_route("Subs", PanelKind{PanelKind::Library{LibraryTab::Subs}}, "+ at playhead"),
      panel_route("Tunings", PanelKind{PanelKind::Library{LibraryTab::Tunings}}, "+ Tuning"),
      panel_route("Scales", PanelKind{PanelKind::Library{LibraryTab::Scales}}, "+ Scale"),
      panel_route("Waves", PanelKind{PanelKind::Library{LibraryTab::Waves}}, "+ Wave"),
      panel_route("Imports", PanelKind{PanelKind::Library{LibraryTab::Imports}}, "+ Add import"),
      panel_route("Browse", PanelKind{PanelKind::Browse{}}, "+ Add folder"),
      panel_route("Mixer", PanelKind{PanelKind::Mixer{}}, "+ Group"),
      panel_route("Live", PanelKind{PanelKind::Live{}}, "+ Param"),
      panel_route("Inspector", PanelKind{PanelKind::Inspector{}}, "Click a note, layer, or sound to edit."),
      panel_route("Info", PanelKind{PanelKind::Info{}}, "Author"),
      panel_route("Jumps", PanelKind{PanelKind::Jumps{}}, "+ Jump"),
  };
  // The order of the lists decides the index at the front of each test's name, so rows added in
  // the middle rename the tests after them. The lists not defined here, such as humming_routes()
  // and effect_chain_routes(), come from other sources of the table.
  return joined({std::move(table), panels, sheet_routes(), note_row_routes(), toolbar_routes(), info_routes(),
                 link_routes(), library_routes(), browse_routes(), dialog_routes(), bar_routes(), unsaved_routes(),
                 strip_menu_routes(), panel_control_routes(), more_routes(), humming_routes(), live_routes(),
                 motif_tile_routes(), song_graph_routes(), sound_inspector_routes(), effect_chain_routes(),
                 placement_chip_routes(), volume_lane_routes()});
}

// Reach is itself a gtest fixture, as the TEST_F at the end shows, so only the parameter interface
// is added. A class derived from TestWithParam would bring in testing::Test a second time.
class ReachRoute : public Reach, public ::testing::WithParamInterface<Route> {
 protected:
  // Runs before the route's own setup, which may replace what is set here, such as the dialog's
  // answer or the live document.
  void SetUp() override {
    ASSERT_TRUE(load_program_fonts());
    // An empty answer with exit status 1 is what zenity gives for a cancelled dialog. A route that
    // just asks for a dialog therefore opens no file unless its setup names one.
    fake_zenity("", 1);
    // A sound system pulled by the test stands in for the missing sound card.
    app.audio = ostrel::system::SoundSystem::pulled_by_hand();
    // The file name matters to the routes: "tune" comes back in the names offered for exports, in
    // the document's tab and in saved_on_disk().
    io::load_path(app, scratch.write("tune.track", std::string(GetParam().song)));
  }
};

// Runs the setup, two frames, the steps and a last frame, and then checks the one outcome the
// route names. The outcomes that may take time are polled with wait_for(), so a route needs no
// exact count of frames for them.
TEST_P(ReachRoute, LeadsWhereItShould) {
  const Route& route = GetParam();
  // The setup comes before the first frames, so that the window is drawn with it in place when the
  // steps look for their texts.
  if (route.before) route.before(*this);
  frame();
  frame();
  // Taken after the setup and the first frames, so that changes made by the setup don't pass for
  // an edit the route published.
  const std::string text_before = app.source_text();
  // The text may be on screen already, in a menu row or another panel for example. Counting it
  // here lets the check ask for one drawing more than before.
  const std::size_t shown_before = drawn(route.leads.text);
  for (const Step& step : route.steps) {
    do_step(step);
    // A fatal failure inside do_step() returns from that function only. Without this test the
    // remaining steps would click on in a window that is not in the expected state.
    if (HasFatalFailure()) return;
  }
  // Gives the last step's input a frame to take effect before the outcome is read.
  frame();
  const Leads& leads = route.leads;
  // A file the dialog picks is opened once it answers; a question waits a moment
  // before it shows.
  if (leads.kind != Leads::Kind::FileDialog && app.file_dialog) answer_dialog();
  // Only for routes that lead to a window; a route that answers a question has its own arm() among
  // its steps.
  if (leads.kind == Leads::Kind::Window) arm_question();
  switch (leads.kind) {
    case Leads::Kind::Shown:
      // Strictly more than before: a text drawn once at the start has to be drawn at least twice
      // now.
      EXPECT_TRUE(wait_for([&] { return drawn(leads.text) > shown_before; })) << leads.text;
      break;
    case Leads::Kind::Window: EXPECT_TRUE(wait_for([&] { return window_drawn(leads.text); })) << "no window " << leads.text; break;
    case Leads::Kind::FileDialog:
      // The fake dialog may have answered already; the arguments it kept show it ran.
      if (app.file_dialog) answer_dialog();
      // Looks for the text anywhere in the arguments, which may be an option such as
      // "--directory", a file name offered or a filter. On failure the message shows them all.
      EXPECT_NE(dialog_arguments().find(leads.text), std::string::npos) << dialog_arguments();
      break;
    case Leads::Kind::Edit:
      EXPECT_TRUE(wait_for([&] { return app.source_text() != text_before; })) << "nothing published";
      break;
    // For this kind the text is not searched for in the window; it is the description printed when
    // the condition does not come true.
    case Leads::Kind::Holds: EXPECT_TRUE(wait_for([&] { return leads.test(*this); })) << leads.text; break;
    // Checked at once and not polled, because waiting can't show that something fails to happen.
    // The popup stack is ImGui's own list of open menus, read through its internal header.
    case Leads::Kind::Nothing:
      EXPECT_EQ(app.source_text(), text_before) << "an edit was published";
      EXPECT_EQ(GImGui->OpenPopupStack.Size, 0) << "a menu opened";
      break;
  }
}

// gtest takes only letters, digits and underscores in a name, and each name must be unique. The
// index makes it so where two routes differ in punctuation alone. Row 3, "File: Reload", becomes
// "3_File__Reload".
std::string route_name(const ::testing::TestParamInfo<Route>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char c : info.param.where) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// gtest calls routes() from InitGoogleTest, after main() has begun. The constants of the other
// source files that the routes use are initialised by then.
INSTANTIATE_TEST_SUITE_P(Window, ReachRoute, ::testing::ValuesIn(routes()), route_name);

// Every key and chord the window handles, with the part of the program that handles
// it; each is named in the keys of a row of the Controls window.
TEST_F(Reach, EveryKeyTheWindowHandlesHasARowInTheControlsWindow) {
  struct Handled {
    // Serves the failure message, telling which part of the program handles the key that has no
    // row.
    std::string_view by;
    std::string_view keys;
  };
  // Kept by hand: a key newly handled by the window has to be added here, or its missing row goes
  // unnoticed. The texts must be spelled as the Controls window writes them, arrows and the minus
  // sign included.
  const std::vector<Handled> handled = {
      {"top bar", "Ctrl+O"},          {"top bar", "Ctrl+S"},           {"top bar", "Ctrl+Shift+S"},
      {"top bar", "Ctrl+Z"},          {"top bar", "Ctrl+Y"},           {"top bar", "Alt+H"},
      {"top bar", "Ctrl+Shift+B"},    {"file chords", "Ctrl+Shift+O"}, {"file chords", "Ctrl+Q"},
      {"file chords", "Ctrl+Shift+Q"}, {"file chords", "Ctrl+T"},      {"file chords", "Ctrl+W"},
      {"shortcuts", "Esc"},           {"shortcuts", "Delete"},         {"shortcuts", "Backspace"},
      {"shortcuts", "Home"},          {"shortcuts", "End"},            {"shortcuts", "Shift+End"},
      {"shortcuts", "\u2B05"},        {"shortcuts", "Shift+\u27A1"},   {"shortcuts", "Ctrl+A"},
      {"shortcuts", "Ctrl+Shift+A"},  {"shortcuts", "Ctrl+arrows"},    {"shortcuts", "Ctrl+Shift+arrows"},
      {"shortcuts", "Ctrl+L"},        {"shortcuts", "Ctrl+I"},         {"shortcuts", "Ctrl+M"},
      {"shortcuts", "Ctrl+R"},        {"shortcuts", "\u2B06"},         {"shortcuts", "PageUp"},
      {"shortcuts", "PageDown"},      {"shortcuts", "Ctrl+PageUp"},    {"shortcuts", "Ctrl+Shift+PageDown"},
      {"shortcuts", "Space"},         {"shortcuts", "Shift+Space"},    {"shortcuts", "Ctrl+Space"},
      {"shortcuts", "Enter"},         {"shortcuts", "Tab"},            {"shortcuts", "Ctrl+C"},
      {"shortcuts", "Ctrl+V"},        {"shortcuts", "Ctrl+D"},         {"shortcuts", "Ctrl+Shift+Z"},
      {"sheet", "Ctrl +/\u2212"},     {"sheet", "Ctrl+0"},             {"piano keys", "Letter and number rows"},
  };
  // The rows come straight from the model the top bar is drawn from, so the test needs neither a
  // frame nor the window to be open.
  const auto sections = brevik::top_bar::sections(ui::toolbar::bar_model(app, false));
  for (const Handled& key : handled) {
    bool listed = false;
    for (const auto& section : sections) {
      // Searches within the row's keys, because one row can list several chords. A row for a pair
      // of keys counts for each of the two.
      for (const auto& row : section.rows) listed |= row.keys.find(key.keys) != std::string::npos;
    }
    // An expectation and not an assertion, so one run reports every key without a row.
    EXPECT_TRUE(listed) << key.keys << ", handled by the " << key.by;
  }
}

}  // namespace
}  // namespace tavrin::test::reach
