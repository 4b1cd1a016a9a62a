#pragma once
// The top bar's model, generic over the host's command type C: a small value the bar
// copies and hands back, never interprets. The host builds a fresh `TopBar` every
// frame and draws it (top_bar/draw.hpp), receiving at most one command.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace brevik::top_bar {

template <typename C>
struct Entry {
  std::optional<std::string> hover = {};
  std::string label = {};
  std::string shortcut = {};  // shown at the row's right; the bar does not act on it
  C command;
  std::optional<bool> ticked = {};  // absent: a plain row; present: a checkable row
  bool enabled = true;
};

template <typename C>
struct Recent {
  std::string label = {};
  std::string path = {};  // shown on hover
  C command;
};

template <typename C>
struct Tool {
  C command;
  std::string icon = {};  // normally one symbol
  std::string label = {};
  std::string shortcut = {};
  bool enabled = true;
};

// Keys that carry no command, listed in the Controls window.
struct Shortcuts {
  std::vector<std::pair<std::string, std::string>> rows = {};  // (action, keys)
  std::string title = {};
  // Hover texts of some rows, by action: what the row does in other words, which the
  // Controls window's search finds too.
  std::map<std::string, std::string> hovers = {};
};

template <typename C>
struct Commands {
  std::vector<Entry<C>> entries = {};
  std::string title = {};
};

template <typename C>
struct HistoryCommands {
  C undo;
  C redo;
  bool can_undo = false;
  bool can_redo = false;
};

template <typename C>
struct SaveCommands {
  C save;
  C save_as;
  std::optional<HistoryCommands<C>> history = {};
};

template <typename C>
struct TabCommands {
  std::vector<Entry<C>> extra = {};
  C new_tab;
  C close_tab;
  C reopen_tab;
  C one_row;  // "Put every tab back in one row", without a shortcut
};

template <typename C>
struct SearchCommands {
  C find;
  C replace;
  std::optional<C> find_next = {};
  std::optional<C> find_previous = {};
  std::optional<C> go_to_line = {};
};

template <typename C>
struct TopBar {
  std::vector<Recent<C>> recent = {};
  std::vector<Entry<C>> entries = {};
  std::vector<Tool<C>> tools = {};
  std::vector<Entry<C>> settings_entries = {};
  std::vector<Commands<C>> commands = {};
  std::vector<Shortcuts> shortcuts = {};
  std::optional<TabCommands<C>> tabs = {};
  std::optional<std::string> status = {};
  std::optional<SaveCommands<C>> save = {};
  C open;
  C reload;
  C quit;
  std::optional<SearchCommands<C>> search = {};
};

// The same model with every command passed through `f` (C to D).
template <typename D, typename C, typename F>
TopBar<D> map_commands(const TopBar<C>& bar, F&& f) {
  const auto entry = [&](const Entry<C>& e) { return Entry<D>{e.hover, e.label, e.shortcut, f(e.command), e.ticked, e.enabled}; };
  const auto entries = [&](const std::vector<Entry<C>>& list) {
    std::vector<Entry<D>> mapped;
    for (const Entry<C>& e : list) mapped.push_back(entry(e));
    return mapped;
  };
  const auto maybe = [&](const std::optional<C>& c) { return c ? std::optional<D>(f(*c)) : std::nullopt; };
  TopBar<D> mapped{.open = f(bar.open), .reload = f(bar.reload), .quit = f(bar.quit)};
  for (const Recent<C>& r : bar.recent) mapped.recent.push_back({r.label, r.path, f(r.command)});
  mapped.entries = entries(bar.entries);
  for (const Tool<C>& t : bar.tools) mapped.tools.push_back({f(t.command), t.icon, t.label, t.shortcut, t.enabled});
  mapped.settings_entries = entries(bar.settings_entries);
  for (const Commands<C>& group : bar.commands) mapped.commands.push_back({entries(group.entries), group.title});
  mapped.shortcuts = bar.shortcuts;
  if (bar.tabs) {
    const TabCommands<C>& t = *bar.tabs;
    mapped.tabs = TabCommands<D>{entries(t.extra), f(t.new_tab), f(t.close_tab), f(t.reopen_tab), f(t.one_row)};
  }
  mapped.status = bar.status;
  if (bar.save) {
    std::optional<HistoryCommands<D>> history;
    if (const auto& h = bar.save->history) history = HistoryCommands<D>{f(h->undo), f(h->redo), h->can_undo, h->can_redo};
    mapped.save = SaveCommands<D>{f(bar.save->save), f(bar.save->save_as), history};
  }
  if (bar.search) {
    const SearchCommands<C>& s = *bar.search;
    mapped.search = SearchCommands<D>{f(s.find), f(s.replace), maybe(s.find_next), maybe(s.find_previous), maybe(s.go_to_line)};
  }
  return mapped;
}

// The drawing code works on a bar whose commands are positions in a table of the
// host's commands, so it is compiled once whatever the host's command type.
using Ref = std::size_t;

template <typename C>
struct Erased {
  TopBar<Ref> bar;
  std::vector<C> commands = {};
};

template <typename C>
Erased<C> erase(const TopBar<C>& bar) {
  Erased<C> erased;
  erased.bar = map_commands<Ref>(bar, [&](const C& command) {
    erased.commands.push_back(command);
    return erased.commands.size() - 1;
  });
  return erased;
}

// A path as text, invalid characters replaced.
std::string display(const std::filesystem::path& path);

// One row per recent path: its last component (the whole path when it has none) as
// the label, the whole path on hover, both with invalid characters replaced, and the
// command the constructor makes of the path's position.
template <typename C>
std::vector<Recent<C>> recent_files(std::span<const std::filesystem::path> paths, const std::function<C(std::size_t)>& command) {
  std::vector<Recent<C>> rows = {};
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const std::filesystem::path& path = paths[index];
    const std::filesystem::path name = path.filename();
    rows.push_back({display(name.empty() ? path : name), display(path), command(index)});
  }
  return rows;
}

}  // namespace brevik::top_bar
