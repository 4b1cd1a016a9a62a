#pragma once
// The modifier shown and tested in shortcuts: the command modifier ("Ctrl") and the
// help modifier ("Alt"). A host could store its own record (one slot for both).

#include <optional>
#include <string>
#include <string_view>

#include "uikit/frame_input.hpp"
#include "uikit/widget_id.hpp"

namespace brevik::modifier {

// The keys a modifier stands for; each set flag must be held.
struct Keys {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool command = false;  // the platform's command key

  bool operator==(const Keys&) const = default;
  // True when every key of the set is held.
  bool held_in(const uikit::Modifiers& held) const;
};

struct Modifier {
  std::string label;
  // Absent: the shell skips the keyboard tests that would use this modifier.
  std::optional<Keys> keys;

  bool operator==(const Modifier&) const = default;

  // "{label}+{key}", as in "Ctrl+O".
  std::string plain(std::string_view key) const;
  // "{label}+Shift+{key}", as in "Ctrl+Shift+S".
  std::string shifted(std::string_view key) const;
};

// The id "brevik::modifier".
uikit::WidgetId slot();

// The stored record, else {"Ctrl", Ctrl}: this program's command modifier is Ctrl.
Modifier modifier();
// The stored record (the same slot), else {"Alt", Alt}.
Modifier help();
void set_modifier(const Modifier& record);

}  // namespace brevik::modifier
