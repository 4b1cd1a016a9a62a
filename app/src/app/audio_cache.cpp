// The audio file cache of the application state: sample files decoded once for
// their waveforms, profiles and the lengths of the notes that play them.

#include <algorithm>
#include <cmath>
#include <system_error>

#include "ostrel/song/playable_tempo.hpp"
#include "ostrel/track/player/resample.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/audio_loader.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin {

namespace {

namespace fs = std::filesystem;

// Floor of audio_beats: at a playable tempo of 120 a file of 0.05 s spans 0.1 beats and is
// reported as 0.25.
constexpr float shortest_audio_beats = 0.25f;
// The length reported for a file with no cache entry, whether it is still decoding, has failed or
// was never asked for.
constexpr float uncached_audio_beats = 1.0f;
constexpr float shortest_sample_note = 0.05f;

// The file a path names: from the base folder when it is relative, made absolute
// and normal so that every spelling of one file finds one entry.
fs::path resolved(const fs::path& path, const std::optional<fs::path>& base) {
  // Without a base a relative path stays relative here, and fs::absolute then takes it from the
  // working directory.
  const fs::path joined = path.is_absolute() || !base ? path : *base / path;
  std::error_code error;
  const fs::path absolute = fs::absolute(joined, error);
  // The folding works on the text alone: /a/x/../b.wav becomes /a/b.wav, while a link keeps an
  // entry apart from its target.
  return (error ? joined : absolute).lexically_normal();
}

// The old message is put into the new stamp, so the comparison turns on the file's time and size.
bool unchanged(const FailedAudio& failed, const fs::path& file) { return stamp_of(file, failed.message) == failed; }

}  // namespace

// Decodes on the calling thread, unlike preload_audio. An empty result means the file is in the
// cache; a string is the reason it is not.
std::optional<std::string> App::load_audio_for_waveform(const fs::path& path, const std::optional<fs::path>& base) {
  const fs::path file = resolved(path, base);
  if (audio_cache.contains(file)) return std::nullopt;
  if (const auto failed = audio_failures.find(file); failed != audio_failures.end()) {
    // A file that failed is not decoded again until its time or size differs from the stamp taken
    // at the failure.
    if (unchanged(failed->second, file)) return failed->second.message;
    audio_failures.erase(failed);
  }
  auto audio = decode_for_cache(file);
  if (!audio) {
    audio_failures.insert_or_assign(file, stamp_of(file, audio.error()));
    return audio.error();
  }
  audio_cache.insert_or_assign(file, std::move(*audio));
  return std::nullopt;
}

// Hands the decode to the loader's worker; the result reaches the cache through poll_audio_loads.
// The loader is made for the first file that is not cached.
void App::preload_audio(const fs::path& path, const std::optional<fs::path>& base) {
  const fs::path file = resolved(path, base);
  if (audio_cache.contains(file)) return;
  if (!audio_loader) audio_loader = std::make_unique<AudioLoader>();
  const auto failed = audio_failures.find(file);
  // The known failure goes along so that the worker can skip the decode while the file's stamp
  // still matches.
  audio_loader->want(file, failed == audio_failures.end() ? nullptr : &failed->second, clock());
}

bool App::poll_audio_loads() {
  if (!audio_loader) return false;
  for (AudioLoad& load : audio_loader->finished()) {
    // The third outcome, Unchanged, matches neither branch and leaves the recorded failure
    // standing.
    if (auto* audio = std::get_if<CachedAudio>(&load.result)) {
      // A file that decodes after a failure must lose the old entry, or audio_failure would go on
      // reporting it.
      audio_failures.erase(load.file);
      audio_cache.insert_or_assign(load.file, std::move(*audio));
    } else if (auto* failed = std::get_if<FailedAudio>(&load.result)) {
      audio_failures.insert_or_assign(load.file, std::move(*failed));
    }
  }
  return audio_loader->busy();
}

// Only looks up: nothing is decoded or queued. The path is resolved from the document's folder, so
// a load finds its way here only if it was given the same base.
const CachedAudio* App::cached_audio(const std::string& path_text) const {
  const auto found = audio_cache.find(resolved(path_text, io::document_folder(*this)));
  return found == audio_cache.end() ? nullptr : &found->second;
}

const FailedAudio* App::audio_failure(const std::string& path_text) const {
  const auto found = audio_failures.find(resolved(path_text, io::document_folder(*this)));
  return found == audio_failures.end() ? nullptr : &found->second;
}

float App::audio_beats(const std::string& path_text) const {
  const CachedAudio* audio = cached_audio(path_text);
  if (audio == nullptr) return uncached_audio_beats;
  // Seconds times beats per minute over 60: a file of 3 s at 120 gives 6 beats.
  return std::fmax(ostrel::song::playable_bpm(model().bpm) * audio->duration / 60.0f, shortest_audio_beats);
}

std::optional<std::string> App::sample_note_file(const std::string& sound, float pitch) const {
  return tavrin::sample_note_file(model(), sound, pitch);
}

std::optional<float> App::sample_note_beats(const std::string& sound, float pitch) const {
  const auto file = sample_note_file(sound, pitch);
  const CachedAudio* audio = file ? cached_audio(*file) : nullptr;
  if (audio == nullptr) return std::nullopt;
  // A sample sounds at the rate 2^(pitch / 12): an octave up plays it in half the time.
  const float beats = ostrel::song::playable_bpm(model().bpm) * audio->duration / 60.0f / std::exp2(pitch / 12.0f);
  return std::fmax(beats, shortest_sample_note);
}

std::optional<std::string> sample_note_file(const edit_song::Song& model, const std::string& sound, float pitch) {
  const auto found = model.sounds.find(sound);
  if (found == model.sounds.end()) return std::nullopt;
  const ostrel::song::SampleZone* zone = ostrel::track::player::resample::select_zone(found->second.sample_zones, pitch);
  if (zone == nullptr) return std::nullopt;
  // A zone names either a file outright or a sample of the model, whose entry then gives the file.
  if (zone->source.kind == ostrel::song::SampleSource::Kind::File) return zone->source.value;
  const auto sample = model.samples.find(zone->source.value);
  if (sample == model.samples.end()) return std::nullopt;
  return sample->second.file;
}

}  // namespace tavrin
