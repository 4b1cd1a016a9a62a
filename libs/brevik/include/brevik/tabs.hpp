#pragma once
// A one-row strip of document tabs with a close button each and a "+" for a new
// document, for hosts that show their documents without a dock.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace brevik::tabs {

struct FileTab {
  std::string title;      // shown in full as hover text
  bool modified = false;  // unsaved changes: a bullet after the title
  bool faded = false;     // a secondary document: weak italic text
};

struct TabAction {
  enum class Kind { Select, Close, New };
  Kind kind = Kind::New;
  std::size_t index = 0;  // the tab selected or closed

  bool operator==(const TabAction&) const = default;
};

// The text a tab shows: the first 17 characters of the title (15 when modified), "…"
// when characters were left out, and " •" when modified.
std::string shown_title(const FileTab& tab);

// The last click of this frame, if any. An active index past the list selects no tab.
std::optional<TabAction> file_tabs(std::span<const FileTab> tabs, std::size_t active);

}  // namespace brevik::tabs
