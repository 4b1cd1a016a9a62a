#pragma once
// Audio files turned into sample sounds of the live document.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "ostrel/song/sound.hpp"

namespace tavrin {
class App;
}

namespace tavrin::io {

// A sound that plays the file over its whole pitch range, made from the path as it
// is (never from document text it would have to be written into); a path the
// format cannot hold is refused with the reason.
std::expected<ostrel::song::Sound, std::string> sample_sound(std::string_view path_text);

// The path as the document keeps it: relative to the live document's folder when
// it has one and a relative form exists; the reason when it is not UTF-8.
std::expected<std::string, std::string> sample_path_text(const App& app, const std::filesystem::path& path);

// Adds a sound "{stem} {n}" playing the file, owned by the document, chosen for new
// notes and selected; decodes the file into the audio cache and commits. Returns the
// path text written into the sound; when no sound could be made the status line says
// why and nothing else changes.
std::string add_sample_sound(App& app, const std::filesystem::path& path);

// "Could not read {} as audio", naming the file as the document writes it.
std::string unreadable_audio_text(std::string_view path_text);

// Open dialog for an audio file, whose answer is added as a sample zone of the sound.
void pick_audio_file(App& app, std::string sound);
void add_sample_zone(App& app, const std::string& sound, const std::filesystem::path& path);

}  // namespace tavrin::io
