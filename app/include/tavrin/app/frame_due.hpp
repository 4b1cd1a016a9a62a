#pragma once
// What a look between frames finds of the editor's own, without building a frame:
// whether a watched document's file changed on disk, or the file dialog answered.
// The end of work off the frame is the window's to compare (`WindowWakes`).

namespace tavrin {

class App;

bool frame_due(const App& app);

}  // namespace tavrin
