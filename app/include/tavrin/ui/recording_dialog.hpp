#pragma once
// The "Recording exists" window, shown while a take waits for the choice of what
// to do with a file name that is taken.

#include "tavrin/app/app.hpp"

namespace tavrin::ui {

void recording_dialog(App& app);

}  // namespace tavrin::ui
