#pragma once
// The window that asks for the URL of a `.track` file, to open it as a document of
// its own or to start a new song that imports it. "Open link…" and "Import link…"
// only set its mode; the tick draws it every frame while the mode is not closed.

#include "tavrin/app/app.hpp"

namespace tavrin::ui::toolbar {

// Nothing while the mode is closed. A submitted link is trimmed; a blank one closes
// the window, any other goes to `io::open_url` or `io::add_import_link`, which take
// only http and https links. A submit clears the text; "Cancel" and the close button
// keep it for the next time.
void link_dialog(App& app);

}  // namespace tavrin::ui::toolbar
