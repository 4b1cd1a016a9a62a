#pragma once
// The bar's own commands as rows of label, keys and command, shared by its menus and
// the Controls window. Keys texts come from the command modifier ("Ctrl+S").

#include "brevik/labels.hpp"
#include "brevik/modifier.hpp"
#include "brevik/top_bar/model.hpp"

#include <string>
#include <vector>

namespace brevik::top_bar {

struct CommandRow {
  std::string keys;  // may be empty
  std::string label;
  Ref command;
};

// "Save" and "Save as...".
std::vector<CommandRow> save_rows(const SaveCommands<Ref>& save, const labels::Labels& texts, const modifier::Modifier& command);
// "Undo" and "Redo".
std::vector<CommandRow> history_rows(const HistoryCommands<Ref>& history, const labels::Labels& texts,
                                     const modifier::Modifier& command);
// "New tab", "Close tab" and "Reopen closed tab".
std::vector<CommandRow> tab_rows(const TabCommands<Ref>& tabs, const labels::Labels& texts, const modifier::Modifier& command);
// "Find..." and "Find and replace...".
std::vector<CommandRow> find_rows(const SearchCommands<Ref>& search, const labels::Labels& texts,
                                  const modifier::Modifier& command);
// "Find next", "Find previous" and "Go to line...", for the commands the group has.
std::vector<CommandRow> stepping(const SearchCommands<Ref>& search, const labels::Labels& texts,
                                 const modifier::Modifier& command);

}  // namespace brevik::top_bar
