#pragma once
// Audio files of sample sounds decoded into the application's audio cache, and the
// lengths in beats that new sample notes take from it.

#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// Decodes the file (a relative path from the live document's folder) into the
// cache under its path text; a file that does not decode is left out.
void cache_audio_file(App& app, const std::string& path_text);

// The cached file's length in beats of the current song's tempo, at least a
// quarter beat; 1 beat when the file is not cached.
float audio_beats(const App& app, const std::string& path_text);

}  // namespace tavrin::io
