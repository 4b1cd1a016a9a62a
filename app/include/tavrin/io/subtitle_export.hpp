#pragma once
// The current song's subtitles written as a SubRip or WebVTT file the user picks.

#include <filesystem>
#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// Builds the text, then asks for the file with a save dialog proposing
// "{document stem}.srt" (or .vtt); "No subtitles to export" when there is no cue.
void export_subtitles(App& app, bool webvtt);
// Writes the text to the chosen file, under the name as chosen.
void export_subtitles_to(App& app, const std::filesystem::path& path, const std::string& text);

}  // namespace tavrin::io
