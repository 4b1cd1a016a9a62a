/*
 * Lists the imports of the active document, each with a remove button, a link that opens the file,
 * an alias field and a summary of what the import provides. known_usage first decides whether the
 * last usage reading fits the import list; its rows then feed both the remove button and the
 * summary. The rows change no import themselves: they write what was asked for into
 * ImportRequests, and apply carries it out after the last row, so row indices stay valid while
 * drawing.
 */
#include "tavrin/ui/library/imports.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "brevik/controls/disabled.hpp"
#include "brevik/field.hpp"
#include "brevik/fonts.hpp"
#include "brevik/widgets.hpp"
#include "quillet/import_paths.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/ui/widgets/hover_label.hpp"

namespace tavrin::ui::imports {

namespace {

using tavrin::imports::ImportUsage;
using tavrin::imports::Name;
using tavrin::imports::Shadowed;

constexpr float import_row_indent = 16.0f;
constexpr ImU32 used_blue = IM_COL32(120, 200, 255, 255);
constexpr ImU32 nothing_grey = IM_COL32(120, 120, 120, 255);
constexpr ImU32 unused_grey = IM_COL32(140, 140, 140, 255);
constexpr ImU32 warning_amber = IM_COL32(230, 180, 90, 255);

// What the rows of one frame asked for, done after every row.
struct ImportRequests {
  // Both this index and the one in `alias` are positions in the import list as it was drawn.
  std::optional<std::size_t> removal;
  std::optional<std::pair<std::size_t, std::string>> alias;
  std::optional<std::string> open;
};

// The usage of the document's imports as far as it is known: the rows of the last
// reading when it read this document's import list, and whether it read the text as
// it is now (only then may an import be removed as unused).
struct KnownUsage {
  // Borrowed from the app's reading, not owned; null when the reading does not match the import
  // list.
  const std::vector<ImportUsage>* rows = nullptr;
  bool current = false;
};

// Judges the two questions separately: rows from an older text may still be shown if they fit the
// import list, while `current` alone says whether the text has been read as it is now. Null rows
// with `current` true therefore mean that the reading is up to date but brought nothing usable.
KnownUsage known_usage(App& app) {
  const tavrin::imports::UsageReading& reading = app.import_usage();
  KnownUsage known{nullptr, app.import_usage_is_current()};
  if (reading.document != app.active_document_id || !reading.rows) return known;
  const auto& imports = app.model().imports;
  const std::vector<ImportUsage>& rows = *reading.rows;
  // Rows are matched to imports by position, so the count and every path must agree in order. If
  // the import list is a, b and the reading has b, a, the whole reading is set aside rather than
  // shown on the wrong rows.
  if (rows.size() != imports.size()) return known;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (rows[index].path != imports[index].path) return known;
  }
  known.rows = &rows;
  return known;
}

std::string_view kind_word(Name::Kind kind) {
  switch (kind) {
    case Name::Kind::Sound: return "sound";
    case Name::Kind::Motif: return "motif";
    case Name::Kind::Tuning: return "tuning";
    case Name::Kind::Scale: return "scale";
    case Name::Kind::Wave: return "wave";
  }
  // Reached only by a value outside the enumerators above.
  return "";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // The separator goes before a part, and only once there is text: "sound bell" and "motif riff"
  // become "sound bell, motif riff", with nothing trailing.
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// Why an import cannot be removed now: it is in use, the text it is read from does
// not read, or the reading of the text as it is now is still under way.
std::string kept_reason(const ImportUsage* usage, bool current) {
  // Use is checked before currency, so an import found in use says so even while a newer text is
  // being read. An import with no known use but an outdated reading falls through to the last
  // answer.
  if (usage != nullptr && !usage->used.empty()) {
    return "In use: " + describe(usage->used) + " \u2014 remove the notes using it first";
  }
  if (usage == nullptr && current) return "What this import provides is unknown until the source text reads";
  return "Still working out what this import provides";
}

void remove_button(const ImportUsage* usage, bool current, std::size_t index, ImportRequests& requests) {
  // All three conditions are needed: without rows nothing is known, and a reading of an older text
  // could miss a note that has since begun to use the import.
  const bool unused = usage != nullptr && current && usage->used.empty();
  const brevik::widgets::Response remove = brevik::widgets::button("remove", "\u00D7", {.enabled = unused});
  if (unused) {
    brevik::widgets::hover_text(remove, "Remove this import");
    if (remove.clicked) requests.removal = index;
    return;
  }
  // A disabled button is never hovered for the toolkit; its reason shows all the same.
  brevik::widgets::Response pointed = remove;
  // The tooltip stays away while some item is held active, for instance during a drag across the
  // row.
  pointed.hovered = remove.pointer_over && !ImGui::IsAnyItemActive();
  brevik::widgets::hover_text(pointed, kept_reason(usage, current));
}

void path_link(const std::string& path, ImportRequests& requests) {
  const brevik::widgets::Response link = brevik::widgets::button("open", path, {.frame = false});
  const float underline = link.rect.max.y - 3.0f;
  // The button's rectangle includes its frame padding, so the line is drawn in by that much on
  // both sides to sit under the text alone.
  const float inset = ImGui::GetStyle().FramePadding.x;
  ImGui::GetWindowDrawList()->AddLine({link.rect.min.x + inset, underline}, {link.rect.max.x - inset, underline},
                                      ImGui::GetColorU32(ImGuiCol_Text));
  brevik::widgets::hover_text(link, "Open this file as a document");
  if (link.clicked) requests.open = path;
}

void alias_row(App& app, std::size_t index, const edit_song::Import& entry, ImportRequests& requests) {
  ImGui::Indent(import_row_indent);
  widgets::styled_label("as", brevik::fonts::TextStyle::Small);
  ImGui::SameLine();
  // The app holds a single edit buffer for alias fields. It carries typed text from one frame to
  // the next, because `text` below is rebuilt each time, and it counts only for the document and
  // path it was typed for.
  std::optional<App::AliasEdit>& buffer = app.alias_edit;
  const bool buffered = buffer && buffer->document == app.active_document_id && buffer->path == entry.path;
  std::string text = buffered ? buffer->text : entry.alias.value_or("");
  // Built from document and path instead of the row's index, so removing an import further up does
  // not change the field's id.
  const uikit::WidgetId id = uikit::WidgetId::of("import-alias").with(app.active_document_id).with(entry.path);
  const brevik::field::Response field =
      brevik::field::text_field({.id = id, .text = &text, .hint = "no alias", .width = 90.0f});
  widgets::last_item_hover(
      "Names from this file that collide with a local one arrive as alias::name instead of being dropped \u2014 "
      "this is how two files can both define a bell");
  if (field.changed) buffer = App::AliasEdit{app.active_document_id, entry.path, text};
  // The alias is requested when the field is left, not at each keystroke, and only if it differs
  // from the stored one. No alias compares as empty text, so typing a letter and deleting it again
  // asks for nothing.
  if (field.lost_focus && text != entry.alias.value_or("")) requests.alias.emplace(index, text);
  const std::vector<std::string> songs = app.import_songs_with_subtitles(entry.path);
  if (!songs.empty()) {
    ImGui::SameLine();
    widgets::hover_label("\u26A0",
                         "This file brings songs that carry subtitles (" + joined(songs) +
                             "). A subtitle track is bound to its song by carrying the same name, so an alias that "
                             "renames such a song leaves its subtitles behind under the old name, where they attach "
                             "to whatever song holds it here.",
                         warning_amber);
  }
  ImGui::Unindent(import_row_indent);
}

// The names an earlier import wins, each with the import that wins it.
void shadowed_label(std::span<const Shadowed> shadowed) {
  std::vector<std::string> parts;
  for (const Shadowed& each : shadowed) {
    parts.push_back(std::string(kind_word(each.name.kind)) + " " + each.name.name + " (from " + each.by + ")");
  }
  ImGui::SameLine();
  widgets::hover_label(std::to_string(shadowed.size()) + " shadowed",
                       "An earlier import provides these names too, and the first import of a name wins: " +
                           joined(parts),
                       warning_amber);
}

// The first case that fits wins: no rows, a link, something used, nothing provided, provided but
// unused. The count may be smaller than the tooltip's list: with three names provided and one
// used, the label reads "1 used" and the tooltip names all three.
void usage_summary(const ImportUsage* usage, bool current) {
  ImGui::Indent(import_row_indent);
  if (usage == nullptr) {
    widgets::hover_label(current ? "unknown until the source text reads" : "working out what it provides\u2026",
                         "What this import provides is read from its file", nothing_grey);
  } else if (quillet::imports::is_url(usage->path)) {
    widgets::hover_label("a link \u2014 kept, never fetched",
                         "An import of a link stays in the file, but the link is never fetched: nothing of the "
                         "linked file reaches this song",
                         nothing_grey);
  } else if (!usage->used.empty()) {
    widgets::hover_label(std::to_string(usage->used.size()) + " used", describe(usage->provides), used_blue);
  } else if (usage->provides.empty()) {
    widgets::hover_label("nothing reaches this song", describe(usage->provides), nothing_grey);
  } else {
    widgets::hover_label(std::to_string(usage->provides.size()) + " provided, none used", describe(usage->provides),
                         unused_grey);
  }
  // Added to whichever summary was shown, since an import can be in use and still lose some of its
  // names to an earlier one.
  if (usage != nullptr && !usage->shadowed.empty()) shadowed_label(usage->shadowed);
  ImGui::Unindent(import_row_indent);
}

void import_rows(App& app, ImportRequests& requests) {
  const KnownUsage known = known_usage(app);
  // A copy, so the entries handed to the rows stay put whatever the calls into the app do
  // meanwhile.
  const std::vector<edit_song::Import> imports = app.model().imports;
  for (std::size_t index = 0; index < imports.size(); ++index) {
    // In bounds because known_usage returns rows only when their number equals that of the
    // imports.
    const ImportUsage* usage = known.rows != nullptr ? &(*known.rows)[index] : nullptr;
    ImGui::PushID(static_cast<int>(index));
    remove_button(usage, known.current, index, requests);
    ImGui::SameLine();
    path_link(imports[index].path, requests);
    alias_row(app, index, imports[index], requests);
    usage_summary(usage, known.current);
    ImGui::PopID();
  }
}

void apply(App& app, ImportRequests& requests) {
  if (requests.removal) app.remove_import(*requests.removal);
  if (requests.alias) {
    // The buffer is dropped so that the field shows the model's alias again instead of the typed
    // text.
    app.alias_edit.reset();
    app.set_import_alias(requests.alias->first, requests.alias->second);
  }
  // Comes last, because the indices above belong to the document whose rows were drawn, and this
  // call opens another file.
  if (requests.open) io::activate_import(app, *requests.open);
}

}  // namespace

std::string describe(std::span<const Name> names) {
  if (names.empty()) return "nothing";
  std::vector<std::string> parts;
  for (const Name& name : names) parts.push_back(std::string(kind_word(name.kind)) + " " + name.name);
  return joined(parts);
}

void imports_section(App& app) {
  brevik::widgets::label("Files this document pulls in with @import.");
  ImGui::Separator();
  if (app.model().imports.empty()) brevik::widgets::label("No imports.");
  ImportRequests requests;
  import_rows(app, requests);
  apply(app, requests);
  ImGui::Separator();
  const brevik::widgets::Response add = brevik::widgets::button("add-import", "+ Add import");
  brevik::widgets::hover_text(add, "Reference another .track file's sounds, motifs and tunings");
  if (add.clicked) io::add_import_dialog(app);
}

}  // namespace tavrin::ui::imports
