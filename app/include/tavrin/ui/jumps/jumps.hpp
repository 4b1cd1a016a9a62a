#pragma once
// The Jumps panel: the transitions of the current song (its end-of-song jumps, its
// jumps taken at a beat or marker, its random seed), each jump in a framed editor,
// and the song graph window that draws the jumps between the document's songs.
// Edits change the model in place; a frame that changed anything publishes once.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "brevik/rect.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/panels/panel_kind.hpp"

namespace tavrin::ui::jumps {

namespace multisong = ostrel::track::multisong;

// The name lists every jump editor of a frame offers.
struct Names {
  std::vector<std::string> params;   // the current song's, by name
  std::vector<std::string> targets;  // own songs in document order, then imported ones by name
  std::vector<std::string> motifs;
  std::vector<std::string> sounds;
  std::string active_sound;
};
Names names_of(App& app);

// "always", else the source, the comparison ("=" for equality) and the value as the
// text writes it, separated by spaces.
std::string condition_label(const multisong::Jump& jump);
// The param's name, "plays" or "random".
std::string source_label(const multisong::JumpCondition& condition);

// The entries of the "if" combo box: "always", "plays", "random", then the params.
std::vector<std::string> source_entries(std::span<const std::string> params);
// Picking entry `entry` of those: "always" removes the condition; another source
// replaces the current one (keeping the comparison and value) or starts a condition
// "> 0.5". A plays condition counts whole plays, so its value becomes a whole
// number at least 0 (a new one starts at 1). True when the jump changed.
bool pick_source(multisong::Jump& jump, std::size_t entry, std::span<const std::string> params);
// "keep", "carry ×" (factor 1), "fixed" (120 bpm); the current kind changes nothing.
bool pick_tempo(multisong::Jump& jump, std::size_t entry);
// The position kinds a jump-at offers: "beat", and "marker" while the song has
// markers or the position already names one.
std::vector<std::string> position_kinds(const multisong::SongPosition& at, std::span<const std::string> markers);
// "beat" gives beat 0, "marker" the song's first marker; the current kind (or
// "marker" without markers) changes nothing.
bool pick_position_kind(multisong::SongPosition& at, std::string_view kind, std::span<const std::string> markers);
// A new jump: a loop to the song itself, always, keeping its own tempo.
multisong::Jump new_jump(const std::string& song);

struct EditorResult {
  bool changed = false;
  bool remove = false;
};
// One framed jump editor; `kind` is "jump" or "jump-at".
EditorResult jump_editor(App& app, std::string_view kind, std::size_t index, multisong::Jump& jump,
                         const Names& names);

// Whether the song graph window is shown: off at start-up, set and cleared by the
// section's "Graph" toggle, cleared by the window's close button.
bool& song_graph_shown();

// The whole section of the current song; publishes when something changed.
void jumps_section(App& app);
void body(App& app, const panels::PanelKind& kind, const brevik::Rect& area);

// The song graph: one node per own song, then one per target no own song has.
struct GraphNode {
  std::string name;
  bool own = true;
};
struct GraphEdge {
  std::size_t from = 0;
  std::size_t to = 0;
  std::string label;
};
struct Graph {
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;
};
Graph song_graph(const edit_song::Song& model);
// Where node k of n stands on a canvas: node 0 at the top, the others clockwise at
// equal angles; a single node at the centre.
ImVec2 node_position(std::size_t k, std::size_t n, const brevik::Rect& canvas);
// The window, while the graph flag is on; a click on an own song's node switches to it.
void graph_window(App& app);

}  // namespace tavrin::ui::jumps
