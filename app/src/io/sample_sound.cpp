/*
 * Makes sounds from audio files and adds such files as zones to sounds the song already has.
 * sample_path_text decides how the path is written in the document, and sample_sound checks that
 * text and wraps it in a sound with one zone. add_sample_sound and add_sample_zone go through both
 * and touch the model only if both succeed; then they load the audio for the waveform and
 * reserialize.
 */
#include "tavrin/io/sample_sound.hpp"

#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit/names.hpp"
#include "tavrin/io/file_tasks.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

// The file's stem numbered as one word (a note line names its sound by one word),
// with the first n from 1 that names no sound yet.
std::string new_sound_name(const App& app, const std::filesystem::path& path) {
  std::string stem = path.stem().native();
  if (stem.empty() || !tamsel::is_valid_utf8(stem)) stem = "sample";
  return editing::one_word_name(stem, [&](const std::string& name) { return app.model().sounds.contains(name); });
}

}  // namespace

std::expected<ostrel::song::Sound, std::string> sample_sound(std::string_view path_text) {
  auto source = ostrel::song::SampleSource::checked_file(path_text);
  if (!source) return std::unexpected(std::move(source.error()));
  ostrel::song::Sound sound;
  sound.sample_zones.push_back(ostrel::song::SampleZone{std::move(*source)});
  return sound;
}

std::expected<std::string, std::string> sample_path_text(const App& app, const std::filesystem::path& path) {
  std::filesystem::path kept = path;
  // With the document in /songs, /songs/audio/kick.wav is kept as audio/kick.wav. Only the path
  // texts are compared, so links are not resolved and the file need not exist, unlike in
  // pathdiff_relative.
  if (const auto folder = document_folder(app); folder && path.is_absolute() && folder->is_absolute()) {
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(folder->lexically_normal());
    if (!relative.empty()) kept = relative;
  }
  // A path written with its bad bytes replaced would name another file.
  if (!tamsel::is_valid_utf8(kept.native())) {
    return std::unexpected("the file path '" + tamsel::to_valid_utf8(kept.native()) + "' is not valid UTF-8");
  }
  return kept.native();
}

// Returns the path's text even when no sound could be made, so a caller such as place_take has a
// text to go on with either way.
std::string add_sample_sound(App& app, const std::filesystem::path& path) {
  const auto text = sample_path_text(app, path);
  const std::string shown = text ? *text : tamsel::to_valid_utf8(path.native());
  // A path error is carried into sound, so one test below covers both kinds of failure.
  auto sound = text ? sample_sound(*text) : std::unexpected(text.error());
  if (!sound) {
    app.set_status("Could not create a sample sound for " + shown + ": " + sound.error());
    return shown;
  }
  const std::string name = new_sound_name(app, path);
  app.model().sounds.insert_or_assign(name, std::move(*sound));
  // add_sample_zone ignores a sound that is not in own_sounds, so the new one must be listed to
  // take more zones later.
  app.model().own_sounds.insert(name);
  app.chosen_sound = name;
  app.selection = Selection{Selection::Sound{name}};
  app.load_audio_for_waveform(*text, document_folder(app));
  app.reserialize();
  return *text;
}

std::string unreadable_audio_text(std::string_view path_text) {
  return "Could not read " + std::string(path_text) + " as audio";
}

void pick_audio_file(App& app, std::string sound) {
  if (skipped_as_headless(app)) return;
  start_file_task(app, {DialogRequest::Kind::Open, {}, "", "", "", {{"Audio", {"wav", "mp3", "ogg", "flac"}}}},
                  AddSampleZoneTask{std::move(sound)});
}

// Adds one more zone to a sound, looked up by name because the dialog's answer arrives later than
// the request.
void add_sample_zone(App& app, const std::string& sound, const std::filesystem::path& path) {
  const auto found = app.model().sounds.find(sound);
  // The sound may be gone by the time the dialog is answered; the picked file is then dropped
  // without a status.
  if (found == app.model().sounds.end() || !app.model().own_sounds.contains(sound)) return;
  const auto text = sample_path_text(app, path);
  auto zones = text ? sample_sound(*text) : std::unexpected(text.error());
  if (!zones) {
    app.set_status(unreadable_audio_text(text ? *text : tamsel::to_valid_utf8(path.native())) + ": " + zones.error());
    return;
  }
  // sample_sound puts exactly one zone into its result, so front is there to take.
  found->second.sample_zones.push_back(std::move(zones->sample_zones.front()));
  app.load_audio_for_waveform(*text, document_folder(app));
  app.reserialize();
}

}  // namespace tavrin::io
