/*
 * Builds the titled lists of commands and shortcuts that a top bar offers, and holds the filter
 * and toggle helpers beside them. Built-in sections come first in a fixed order, with File and
 * Settings always present and the others only when the bar has their part. Host groups whose title
 * matches a section are merged into it; the remaining titles get sections of their own at the end.
 */
#include <algorithm>

#include "brevik/controls/rows.hpp"
#include "brevik/labels.hpp"
#include "brevik/modifier.hpp"
#include "brevik/text.hpp"
#include "brevik/top_bar/command_rows.hpp"
#include "uikit/context.hpp"

namespace brevik::controls {

using top_bar::Ref;

namespace {

using Rows = std::vector<Row<Ref>>;

void add(Rows& rows, const std::vector<top_bar::CommandRow>& commands) {
  for (const top_bar::CommandRow& command : commands) rows.push_back({command.keys, command.command, command.label});
}

// An action without a hover text gives nullopt, so its row carries no tip.
std::optional<std::string> hover_of(const top_bar::Shortcuts& group, const std::string& action) {
  const auto found = group.hovers.find(action);
  return found == group.hovers.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// One section: the given rows, the key lists of that title, the host entries, then
// the entries of the command groups of that title.
Section<Ref> section(const top_bar::TopBar<Ref>& bar, const std::string& title, Rows rows,
                     const std::vector<top_bar::Entry<Ref>>& entries) {
  // Every group with this title is gathered, not just the first, so two groups of one title end up
  // in one section.
  for (const top_bar::Shortcuts& group : bar.shortcuts) {
    if (group.title != title) continue;
    for (const auto& [action, keys] : group.rows) rows.push_back({keys, std::nullopt, action, hover_of(group, action)});
  }
  for (const top_bar::Entry<Ref>& entry : entries) rows.push_back(offered(entry));
  for (const top_bar::Commands<Ref>& group : bar.commands) {
    if (group.title != title) continue;
    for (const top_bar::Entry<Ref>& entry : group.entries) rows.push_back(offered(entry));
  }
  return {std::move(rows), title};
}

}  // namespace

// The filter is a case-insensitive substring sought in the label, the keys and the tip, and one
// hit is enough: "save" finds a row that names it only in its tip. An empty filter keeps every
// row.
bool matches_filter(std::string_view label, std::string_view keys, std::string_view filter, std::string_view tip) {
  if (filter.empty()) return true;
  const std::string wanted = text::lower(filter);
  const auto holds = [&](std::string_view text) { return text::lower(text).find(wanted) != std::string::npos; };
  return holds(label) || holds(keys) || holds(tip);
}

// An id with nothing stored counts as false, so the first toggle stores true.
void toggle(uikit::WidgetId id) {
  auto& memory = uikit::current().memory();
  const bool* open = memory.get<bool>(id);
  memory.set(id, !(open != nullptr && *open));
}

std::vector<Section<Ref>> sections(const top_bar::TopBar<Ref>& bar) {
  const labels::Labels texts = labels::labels();
  const modifier::Modifier command = modifier::modifier();
  const modifier::Modifier help = modifier::help();
  const std::string file(texts.file);
  const std::string settings(texts.settings);
  // Titles that already have a section. File and Settings are reserved from the start; each other
  // title is added once its section is made, which keeps the last loop from listing its groups
  // twice.
  std::vector<std::string> taken = {file, settings};
  std::vector<Section<Ref>> result;
  const auto made = [&](Section<Ref> made_section) {
    if (std::ranges::find(taken, made_section.title) == taken.end()) taken.push_back(made_section.title);
    result.push_back(std::move(made_section));
  };

  Rows file_rows;
  if (bar.save) add(file_rows, top_bar::save_rows(*bar.save, texts, command));
  file_rows.push_back({command.plain("O"), bar.open, std::string(texts.open)});
  file_rows.push_back({"", bar.reload, std::string(texts.reload)});
  made(section(bar, file, std::move(file_rows), bar.entries));

  // The edit section depends on the history inside the save part, so a bar without saving has
  // none.
  if (bar.save && bar.save->history) {
    Rows rows;
    add(rows, top_bar::history_rows(*bar.save->history, texts, command));
    made(section(bar, std::string(texts.edit), std::move(rows), {}));
  }
  if (bar.tabs) {
    Rows rows;
    add(rows, top_bar::tab_rows(*bar.tabs, texts, command));
    made(section(bar, std::string(texts.tabs_and_windows), std::move(rows), bar.tabs->extra));
  }
  if (bar.search) {
    Rows rows;
    add(rows, top_bar::find_rows(*bar.search, texts, command));
    add(rows, top_bar::stepping(*bar.search, texts, command));
    made(section(bar, std::string(texts.search), std::move(rows), {}));
  }
  if (!bar.tools.empty()) {
    Rows rows;
    for (const top_bar::Tool<Ref>& tool : bar.tools) {
      // A disabled tool keeps its row and shortcut but carries no command.
      rows.push_back({tool.shortcut, tool.enabled ? std::optional<Ref>(tool.command) : std::nullopt, tool.label});
    }
    made(section(bar, std::string(texts.tools), std::move(rows), {}));
  }
  // These two rows only tell the keys: they hold no command.
  Rows settings_rows = {{help.plain("H"), std::nullopt, std::string(texts.controls)},
                        {command.shifted("B"), std::nullopt, std::string(texts.top_bar)}};
  made(section(bar, settings, std::move(settings_rows), bar.settings_entries));

  // Titles are collected from both kinds of group, shortcuts first, which sets the order of the
  // added sections. A title may occur more than once here.
  std::vector<std::string> later;
  for (const top_bar::Shortcuts& group : bar.shortcuts) later.push_back(group.title);
  for (const top_bar::Commands<Ref>& group : bar.commands) later.push_back(group.title);
  for (const std::string& title : later) {
    // The first occurrence builds a section from all groups of that title and marks it taken, so
    // repeats are skipped. A group titled like the search section lands here when the bar has no
    // search, as that title was never taken.
    if (std::ranges::find(taken, title) == taken.end()) made(section(bar, title, {}, {}));
  }
  return result;
}

}  // namespace brevik::controls
