/*
 * Builds the model of the top bar and the rows of the File menu, then draws the toolbar for the
 * current frame and runs what was picked. Docked, the bar comes first and its command runs before
 * the strip is drawn; undocked, the strip alone is shown. The same file_entries feed the top bar
 * and the strip's own File menu, so a row added there appears in both.
 */
#include "tavrin/ui/toolbar/toolbar.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "brevik/panel.hpp"
#include "tavrin/panels/top_bar.hpp"
#include "tavrin/ui/editing.hpp"
#include "tavrin/ui/shortcuts/groups.hpp"
#include "tavrin/ui/toolbar/strip.hpp"

namespace tavrin::ui::toolbar {

namespace {

using Entry = brevik::top_bar::Entry<Command>;
using Kind = Command::Kind;

struct PackRow {
  Pack kind;
  std::string_view label;
};

// The pack rows appear in the menu in this order, after the fixed ones.
constexpr std::array<PackRow, 5> pack_rows = {{
    {Pack::Sounds, "Export sounds pack\u2026"},
    {Pack::Waves, "Export waves pack\u2026"},
    {Pack::Motifs, "Export motifs pack\u2026"},
    {Pack::Tunings, "Export tunings pack\u2026"},
    {Pack::Scales, "Export scales pack\u2026"},
}};

// Tells whether the song holds anything of the pack's kind; a kind outside the list counts as
// empty.
bool has_items(const edit_song::Song& model, Pack kind) {
  switch (kind) {
    case Pack::Sounds: return !model.sounds.empty();
    case Pack::Waves: return !model.waves.empty();
    case Pack::Motifs: return !model.motifs.empty();
    case Pack::Tunings: return !model.tunings.empty();
    case Pack::Scales: return !model.scales.empty();
  }
  return false;
}

Entry row(std::string_view label, Kind kind, std::string_view shortcut = {}) {
  return {.label = std::string(label), .shortcut = std::string(shortcut), .command = Command::of(kind)};
}

}  // namespace

std::vector<Entry> file_entries(const App& app) {
  std::vector<Entry> rows = {
      row("New document", Kind::NewDocument, "Ctrl+T"),
      row("New song in this document", Kind::NewSong),
      row("Close document", Kind::CloseDocument, "Ctrl+W"),
      row("Open link\u2026", Kind::OpenLink),
      row("Import sounds\u2026", Kind::ImportSounds),
      row("Import link\u2026", Kind::ImportLink),
      row("Import MIDI\u2026", Kind::ImportMidi),
      row("Export audio\u2026", Kind::ExportAudio),
      row("Export stems\u2026", Kind::ExportStems),
  };
  for (const PackRow& pack : pack_rows) {
    // An empty kind gets no row, so a song with just sounds and scales offers two pack exports.
    if (!has_items(app.model(), pack.kind)) continue;
    rows.push_back({.label = std::string(pack.label), .command = Command::export_pack(pack.kind)});
  }
  return rows;
}

Bar bar_model(const App& app, bool text_field_focused) {
  Bar bar{.open = Command::of(Kind::Open), .reload = Command::of(Kind::Reload), .quit = Command::of(Kind::Quit)};
  bar.recent = brevik::top_bar::recent_files<Command>(app.recent, Command::open_again);
  bar.entries = file_entries(app);
  // A text field keeps Ctrl+Z and Ctrl+Y for its own text; a pending question about
  // unsaved work must not see that work change under it.
  const bool history_free = !text_field_focused && !app.pending_confirm;
  const std::size_t cursor = app.history.cursor();
  // The cursor is the index of the current entry: with three entries and the cursor at 1 both
  // directions are open, at 2 only undo.
  const bool undo = history_free && cursor > 0;
  // Adding to the cursor instead of subtracting from the unsigned size keeps an empty history from
  // wrapping around; it offers no redo.
  const bool redo = history_free && cursor + 1 < app.history.entries().size();
  bar.save = brevik::top_bar::SaveCommands<Command>{
      Command::of(Kind::Save), Command::of(Kind::SaveAs),
      brevik::top_bar::HistoryCommands<Command>{Command::of(Kind::Undo), Command::of(Kind::Redo), undo, redo}};
  bar.status = app.status;
  bar.shortcuts = shortcuts::groups();
  std::ranges::move(shortcuts::merged_groups(), std::back_inserter(bar.shortcuts));
  return bar;
}

void toolbar(App& app, uikit::Context& context, uikit::WidgetId ui) {
  if (app.docked) {
    const Bar bar = bar_model(app, text_has_focus());
    if (const auto picked = panels::bar_with_view(app, ui, bar)) run(app, context, *picked);
  }
  std::optional<Command> picked;
  // The strip only stores its file command; running it after show returns keeps documents from
  // being opened or closed while the panel is drawn.
  brevik::panel::top(ui, "toolbar").show([&] { strip(app, picked); });
  if (picked) run(app, context, *picked);
}

}  // namespace tavrin::ui::toolbar
