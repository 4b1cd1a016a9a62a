#pragma once
// The two questions the shell asks for its host, drawn once per frame while the
// question is pending: unsaved changes (save, discard or cancel) and a file changed
// on disk (reload, overwrite or merge). Each answers none until the user chooses.
// For the first half second of a showing the answers are disarmed, so a click or a
// key press meant for something else cannot answer by accident.

#include <imgui.h>

#include <optional>
#include <string_view>

#include "uikit/context.hpp"

namespace brevik::confirm {

enum class UnsavedChoice { Save, Discard, Cancel };
enum class ConflictChoice { Reload, Overwrite, Merge };

// An extra checkbox of the unsaved-changes window; the flag is the caller's.
struct Option {
  std::string_view label;
  bool* flag = nullptr;
};

std::optional<UnsavedChoice> confirm_unsaved(uikit::Context& context, std::string_view message);
std::optional<UnsavedChoice> confirm_unsaved_with_option(uikit::Context& context, std::string_view message,
                                                         std::string_view option_label, bool& flag);
std::optional<UnsavedChoice> asked(uikit::Context& context, std::string_view message,
                                   std::optional<Option> option);

// The conflict question as a bar from `top_left`, `width` wide and
// `conflict_bar_height` high, over a band that the host keeps free of its own
// controls, so that the bar hides none of them. `name` is the document's path as the
// host shows it (empty without a file).
std::optional<ConflictChoice> resolve_conflict(uikit::Context& context, std::string_view name,
                                               bool merge_possible, ImVec2 top_left, float width);
// The height of the bar's title, texts and buttons in the current style.
float conflict_bar_height();

// True once the window of that id has been shown for 0.5 s without a gap of a pass;
// until then it takes the keyboard focus from any widget and asks for a repaint.
bool ready(uikit::Context& context, uikit::WidgetId dialog);

}  // namespace brevik::confirm
