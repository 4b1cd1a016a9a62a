#pragma once
// The Controls window lists every command the top bar knows, with its keys, together
// with the host's lists of keys, in titled sections; typing narrows the list.

#include "brevik/top_bar/model.hpp"
#include "uikit/widget_id.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevik::controls {

template <typename C>
struct Row {
  std::string keys;            // may be empty
  std::optional<C> command;    // absent: listed for information, cannot be chosen
  std::string label;
  std::optional<std::string> tip = {};
};

template <typename C>
struct Section {
  std::vector<Row<C>> rows;
  std::string title;
};

// The row that lists a menu entry: its command only while the entry is enabled.
template <typename C>
Row<C> offered(const top_bar::Entry<C>& entry) {
  return {entry.shortcut, entry.enabled ? std::optional<C>(entry.command) : std::nullopt, entry.label, entry.hover};
}

// An empty filter matches every row; otherwise the lower-cased filter must be in the
// lower-cased label, keys or hover text: the hover says what the row does in other
// words ("jump" finds "Playhead to start"). The filter is not trimmed.
bool matches_filter(std::string_view label, std::string_view keys, std::string_view filter, std::string_view tip = {});

// Every section with only its matching rows; sections left empty are dropped.
template <typename C>
std::vector<Section<C>> matching(const std::vector<Section<C>>& sections, std::string_view filter) {
  std::vector<Section<C>> kept;
  for (const Section<C>& section : sections) {
    Section<C> narrowed{{}, section.title};
    for (const Row<C>& row : section.rows) {
      if (matches_filter(row.label, row.keys, filter, row.tip.value_or(""))) narrowed.rows.push_back(row);
    }
    if (!narrowed.rows.empty()) kept.push_back(std::move(narrowed));
  }
  return kept;
}

// The commands of the rows that carry one, in section order and then row order: the
// list the window's highlight steps over.
template <typename C>
std::vector<C> command_list(const std::vector<Section<C>>& sections) {
  std::vector<C> commands;
  for (const Section<C>& section : sections) {
    for (const Row<C>& row : section.rows) {
      if (row.command) commands.push_back(*row.command);
    }
  }
  return commands;
}

// Flips the flag stored under the id (absent counts as off).
void toggle(uikit::WidgetId id);

// The sections of a bar: File, Edit (with a history), Tabs and windows, Search,
// Tools (with tools), Settings, then the host's key lists and command groups under
// titles not yet taken; groups with a taken title join that section.
std::vector<Section<top_bar::Ref>> sections(const top_bar::TopBar<top_bar::Ref>& bar);

// Draws the Controls window while its flag (under `open`) is on; returns the command
// chosen in it this frame.
std::optional<top_bar::Ref> window(uikit::WidgetId open, const top_bar::TopBar<top_bar::Ref>& bar);

}  // namespace brevik::controls
