#pragma once
// A ready-made save control for a host's toolbar: "Save" (with a bullet while there
// are unsaved changes) and a small "…" for saving under a new name.

#include <optional>

namespace brevik {

enum class SaveClick { Save, SaveAs };

std::optional<SaveClick> save_indicator(bool unsaved);

}  // namespace brevik
