/*
 * Holds the texts of the shortcut lists as constant tables and builds top-bar groups from them on
 * request. The function group copies a table's rows and adds the hover texts whose action the
 * table lists. The public functions choose the tables: the four main sections, the file and
 * history rows, or the few rows that go under File and Playback. Nothing here reads a key, so a
 * binding changed elsewhere needs its row changed here too.
 */
#include "tavrin/ui/shortcuts/groups.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace tavrin::ui::shortcuts {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Each row is the action, then its keys. The action is also what row_hovers is matched by, so
// rewording "Seek one bar" in one place alone loses its hover text. The array sizes are written
// out: a row too many doesn't compile, and a row too few leaves an empty row at the end.
constexpr std::array<Row, 11> playback = {{
    {"Play/Pause", "Space"},
    {"Stop", "Shift+Space"},
    {"Stop and return to start", "Ctrl+Space"},
    {"Playhead to start", "Home"},
    {"Playhead after the last note", "End"},
    {"Playhead after the layer's last note", "Shift+End"},
    {"Previous/next note, else seek a beat", "\u2B05 \u00B7 \u27A1"},
    {"Seek one bar", "Shift+\u2B05 \u00B7 Shift+\u27A1"},
    {"Loop region from selection", "Ctrl+L"},
    {"Toggle record", "Ctrl+R"},
    {"Add a marker at the playhead", "Ctrl+M"},
}};

// In shortcuts.cpp the coarse volume step is 0.2 against 0.05, and a snap step becomes one beat
// when the snap is 0.
constexpr std::array<Row, 11> edit = {{
    {"Select all notes", "Ctrl+A"},
    {"Select all in the current layer", "Ctrl+Shift+A"},
    {"Copy \u00B7 Paste \u00B7 Duplicate", "Ctrl+C \u00B7 Ctrl+V \u00B7 Ctrl+D"},
    {"Delete selection", "Delete \u00B7 Backspace"},
    {"Raise/lower selection volume", "\u2B06 \u00B7 \u2B07 (Shift = coarse)"},
    {"Nudge selection a semitone \u00B7 a snap step", "Ctrl+arrows (Alt works too)"},
    {"Nudge selection an octave \u00B7 a bar", "Ctrl+Shift+arrows"},
    {"Insert empty beats \u2014 the region, else a snap step", "Ctrl+I"},
    {"Edit the lyric of the single selected note", "Enter"},
    {"Next/previous note while editing a lyric", "Tab \u00B7 Shift+Tab"},
    {"Redo (second binding)", "Ctrl+Shift+Z"},
}};

constexpr std::array<Row, 6> view = {{
    {"Zoom at the cursor \u00B7 centred", "Ctrl+wheel \u00B7 Ctrl +/\u2212"},
    {"Reset zoom", "Ctrl+0"},
    {"Focus previous \u00B7 next layer", "PageUp \u00B7 PageDown"},
    {"Switch to previous \u00B7 next document", "Ctrl+PageUp \u00B7 Ctrl+PageDown"},
    {"Move the document left \u00B7 right", "Ctrl+Shift+PageUp \u00B7 Ctrl+Shift+PageDown"},
    {"Exit motif/instance editing, else clear selection", "Esc"},
}};

// The second column holds gestures instead of keys. Ctrl+drag stands in two rows: it places a
// note, or copies notes when the drag takes hold of one.
constexpr std::array<Row, 11> mouse = {{
    {"Place a note", "Ctrl+click \u00B7 Ctrl+drag (sets its length)"},
    {"Move a note \u00B7 change its length", "Drag it \u00B7 drag its right edge"},
    {"Bend the pitch", "Drag the handles of the selected note"},
    {"Add \u00B7 remove a curve point", "Double-click the line \u00B7 right-click the point"},
    {"Copy notes while dragging", "Ctrl+drag a note"},
    {"Select several notes", "Drag a box on empty space \u00B7 Shift+click adds or removes"},
    {"Cycle through overlapping notes", "Click again"},
    {"Hear a pitch", "Click the piano keys"},
    {"Move the playhead", "Click the ruler"},
    {"Set the loop region", "Drag in the ruler"},
    {"Switch off snapping", "Alt+drag \u00B7 Alt+Ctrl+click \u00B7 Shift once a drag is under way"},
}};

// This row and quit have names because two tables below use them, so their wording can't drift
// apart.
constexpr Row reload = {"Reload from disk", "Ctrl+Shift+O"};
constexpr Row quit = {"Quit (asks when unsaved) \u00B7 Quit without saving or asking", "Ctrl+Q \u00B7 Ctrl+Shift+Q"};

// The single-panel layout's file and history keys, which the top bar holds in the
// docked window.
constexpr std::array<Row, 6> file_and_history_rows = {{
    {"Open \u00B7 Save \u00B7 Save as", "Ctrl+O \u00B7 Ctrl+S \u00B7 Ctrl+Shift+S"},
    reload,
    {"New document \u00B7 close document", "Ctrl+T \u00B7 Ctrl+W"},
    quit,
    {"Undo \u00B7 Redo", "Ctrl+Z \u00B7 Ctrl+Y"},
    {"Show/hide this list", "F1 \u00B7 Ctrl+H"},
}};

// Keys the window handles that the four groups leave out. The frame's own file
// chords go with the File section, whose Reload and quit rows carry no keys; the
// piano rows go with Playback.
constexpr std::array<Row, 2> file_chords = {{reload, quit}};

constexpr std::array<Row, 2> piano = {{
    {"Play the active sound on the computer keyboard", "Letter and number rows (Ctrl+R records)"},
    {"Hum notes into the active sound", "Hum in the strip"},
}};

// What some rows do, in the words a composer may search the Controls window for: the
// playhead jumps, and humming goes through the microphone. By action, in any group.
constexpr std::array<Row, 6> row_hovers = {{
    {"Stop and return to start", "Stops and jumps the playhead back to the start"},
    {"Playhead to start", "Jumps the playhead to the start of the song"},
    {"Playhead after the last note", "Jumps the playhead to the end of the song"},
    {"Playhead after the layer's last note", "Jumps the playhead to the end of the focused layer"},
    {"Seek one bar", "Jumps the playhead a bar back or ahead"},
    {"Hum notes into the active sound",
     "Humming into the microphone: the sung pitch becomes notes at the playhead; the gear beside Hum tunes it"},
}};

// Takes a span, so tables of different lengths share this code. Inside the body the local variable
// hides the function's name.
brevik::top_bar::Shortcuts group(std::string_view title, std::span<const Row> rows) {
  brevik::top_bar::Shortcuts group{.title = std::string(title)};
  for (const auto& [action, keys] : rows) group.rows.emplace_back(action, keys);
  for (const auto& [action, hover] : row_hovers) {
    // The match is on the exact action text. Playback's table finds five of the six hover texts,
    // the piano rows find the sixth, and a table without a match, such as Mouse, gets none.
    const bool listed = std::ranges::any_of(rows, [&](const Row& row) { return row.first == action; });
    if (listed) group.hovers.emplace(action, hover);
  }
  return group;
}

}  // namespace

// Every call builds the groups anew, so a caller that draws them each frame does well to keep the
// result, as shortcuts_window does.
std::vector<brevik::top_bar::Shortcuts> groups() {
  return {group("Playback", playback), group("Edit", edit), group("View", view), group("Mouse", mouse)};
}

brevik::top_bar::Shortcuts file_and_history() { return group("File and history", file_and_history_rows); }

// Playback here holds just the two piano rows, so it repeats none of the rows that groups() gives
// under the same title.
std::vector<brevik::top_bar::Shortcuts> merged_groups() {
  return {group("File", file_chords), group("Playback", piano)};
}

}  // namespace tavrin::ui::shortcuts
