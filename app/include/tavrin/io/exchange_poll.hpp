#pragma once
// The frame's look at the file exchange: the download's result and the files
// dropped since the last frame.

#include "tavrin/window_frame.hpp"

namespace tavrin {
class App;
}

namespace tavrin::io {

// Picks up a finished download, then handles dropped files; while a download runs
// the next frame comes soon, so its result is seen without waiting for input.
void poll_file_exchange(App& app, WindowFrame& frame);

}  // namespace tavrin::io
