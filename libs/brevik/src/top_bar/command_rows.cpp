/*
 * Builds the rows of the menus as plain lists, each row joining key text from the modifier, a
 * label and the command to hand back. Nothing is drawn or run here: the menus draw the rows in
 * list order and return the command of the one picked.
 */
#include "brevik/top_bar/command_rows.hpp"

namespace brevik::top_bar {

namespace {

// The label is copied, so a row may outlive the text it was made from.
CommandRow row(std::string keys, std::string_view label, Ref command) { return {std::move(keys), std::string(label), command}; }

}  // namespace

std::vector<CommandRow> save_rows(const SaveCommands<Ref>& save, const labels::Labels& texts, const modifier::Modifier& command) {
  return {row(command.plain("S"), texts.save, save.save), row(command.shifted("S"), texts.save_as, save.save_as)};
}

std::vector<CommandRow> history_rows(const HistoryCommands<Ref>& history, const labels::Labels& texts,
                                     const modifier::Modifier& command) {
  return {row(command.plain("Z"), texts.undo, history.undo), row(command.plain("Y"), texts.redo, history.redo)};
}

std::vector<CommandRow> tab_rows(const TabCommands<Ref>& tabs, const labels::Labels& texts, const modifier::Modifier& command) {
  return {row(command.plain("T"), texts.new_tab, tabs.new_tab), row(command.plain("W"), texts.close_tab, tabs.close_tab),
          row(command.shifted("T"), texts.reopen_closed_tab, tabs.reopen_tab)};
}

std::vector<CommandRow> find_rows(const SearchCommands<Ref>& search, const labels::Labels& texts,
                                  const modifier::Modifier& command) {
  return {row(command.plain("F"), texts.find, search.find),
          row(command.plain("H"), texts.find_and_replace, search.replace)};
}

// A step whose command is not set gets no row at all, rather than a disabled one, so the list can
// be empty. The search menu appends it to the find rows.
std::vector<CommandRow> stepping(const SearchCommands<Ref>& search, const labels::Labels& texts,
                                 const modifier::Modifier& command) {
  std::vector<CommandRow> rows;
  if (search.find_next) rows.push_back(row(command.plain("G"), texts.find_next, *search.find_next));
  if (search.find_previous) rows.push_back(row(command.shifted("G"), texts.find_previous, *search.find_previous));
  if (search.go_to_line) rows.push_back(row(command.plain("I"), texts.go_to_line, *search.go_to_line));
  return rows;
}

}  // namespace brevik::top_bar
