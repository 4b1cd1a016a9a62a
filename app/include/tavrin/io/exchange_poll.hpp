#pragma once
// The frame's look at the file exchange: the download's result and the files
// dropped since the last frame.

namespace tavrin {
class App;
}

namespace tavrin::io {

// Picks up a finished download, then handles dropped files. A download is work
// under way, which the window looks for until it ends.
void poll_file_exchange(App& app);

}  // namespace tavrin::io
