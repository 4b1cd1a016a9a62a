#pragma once
// Every text the shell shows comes from one record, so a host could translate the
// shell by storing its own; with none stored the English defaults apply.

#include <string_view>

#include "uikit/widget_id.hpp"

namespace brevik::labels {

struct Labels {
  std::string_view file = "File";
  std::string_view tabs_and_windows = "Tabs and windows";
  std::string_view search = "Search";
  std::string_view view = "View";
  std::string_view settings = "Settings";
  std::string_view edit = "Edit";
  std::string_view tools = "Tools";
  std::string_view open = "Open...";
  std::string_view reload = "Reload";
  std::string_view save = "Save";
  std::string_view save_as = "Save as...";
  std::string_view undo = "Undo";
  std::string_view redo = "Redo";
  std::string_view new_tab = "New tab";
  std::string_view close_tab = "Close tab";
  std::string_view reopen_closed_tab = "Reopen closed tab";
  std::string_view one_row = "Put every tab back in one row";
  std::string_view reset_layout = "Reset layout";
  std::string_view find = "Find...";
  std::string_view find_and_replace = "Find and replace...";
  std::string_view find_next = "Find next";
  std::string_view find_previous = "Find previous";
  std::string_view go_to_line = "Go to line...";
  std::string_view close_window = "Close window";
  std::string_view top_bar = "Top bar";
  std::string_view hide_top_bar = "Hide the top bar";
  std::string_view show_top_bar = "Show the top bar";
  std::string_view dark = "Dark";
  std::string_view light = "Light";
  std::string_view vividness = "Vividness";
  std::string_view controls = "Controls";
  std::string_view controls_search = "Search";
  std::string_view new_ = "New";  // `new` is a keyword
  std::string_view close = "Close";
  std::string_view unsaved = "Unsaved changes";
  std::string_view no_unsaved = "No unsaved changes";
  std::string_view unsaved_title = "Unsaved changes";
  std::string_view save_key = "Save (S)";
  std::string_view discard_key = "Discard (D)";
  std::string_view cancel_key = "Cancel (Esc)";
  std::string_view conflict_title = "File changed on disk";
  std::string_view conflict_message = "was changed by another program while you have unsaved edits.";
  std::string_view conflict_question = "Choose which version to keep.";
  std::string_view reload_from_disk = "Reload from disk (R)";
  std::string_view reload_from_disk_hint = "Discard your unsaved edits and load the version on disk";
  std::string_view overwrite = "Overwrite the file (O)";
  std::string_view overwrite_hint = "Write your version over the change on disk";
  std::string_view merge = "Merge both (M)";
  std::string_view merge_hint = "Fold the change on disk into your version, keeping both";
  std::string_view search_files = "Search files\u2026";
  std::string_view no_folder = "No folder to browse.";
  std::string_view no_matching_files = "No matching files.";
  std::string_view new_file = "New file";
  std::string_view new_folder = "New folder";
  std::string_view rename = "Rename";
  std::string_view delete_ = "Delete";  // `delete` is a keyword

  bool operator==(const Labels&) const = default;
};

// The id "brevik::labels", under which a host's record is stored.
uikit::WidgetId slot();

// The stored record of the current widget context, else the defaults.
Labels labels();
// Stores the record, replacing any earlier one, for the rest of the run.
void set_labels(const Labels& record);

}  // namespace brevik::labels
