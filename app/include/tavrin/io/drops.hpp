#pragma once
// Files dropped on the window, taken by their extension: song documents open, MIDI
// files become new documents, audio files become sample sounds, anything else is
// refused. Each outcome replaces the status of the one before.

namespace tavrin {
class App;
}

namespace tavrin::io {

// Handles the files the window reported since the last frame, in drop order.
void handle_dropped_files(App& app);

}  // namespace tavrin::io
