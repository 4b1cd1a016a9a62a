#pragma once
// The inspector of selected clips: it edits the smallest clip of the selection (a
// note, a motif placement or a subtrack placement) in place and publishes once at
// the end of its pass; moving and deleting the clip go through the edit operations.

#include <string>
#include <vector>

#include "tavrin/app/app.hpp"

namespace tavrin::ui::inspector {

void clip_inspector(App& app);

// The layers that may be placed inside the named one, kept until the document
// changes: the clip and layer inspectors ask for them on every frame.
const std::vector<std::string>& subtrack_candidates(const App& app, const std::string& layer);

// What the sheet edits: the subject becomes the one the inspector and the keyboard
// follow (the sheet's note selection emptied); with `edit_in_sheet` its sheet panel
// is also brought to the front (opened when it is not).
void set_sheet_subject(App& app, const SheetSubject& subject);
void edit_in_sheet(App& app, const SheetSubject& subject);

}  // namespace tavrin::ui::inspector
