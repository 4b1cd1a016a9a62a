/*
 * Decodes audio files into a cache on the app and turns their cached duration into a note length
 * in beats; a file has to be cached first for its real length to count.
 */
#include "tavrin/io/audio_lengths.hpp"

#include <algorithm>

#include "ostrel/audio_decode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/io/targets.hpp"

namespace tavrin::io {

namespace {

constexpr float shortest_sample_note = 0.25f;
constexpr float uncached_sample_note = 1.0f;

}  // namespace

void cache_audio_file(App& app, const std::string& path_text) {
  std::filesystem::path path = path_text;
  if (const auto folder = document_folder(app); folder && path.is_relative()) path = *folder / path;
  auto decoded = ostrel::audio_decode::decode_file(path);
  // A rate or a channel count of 0 would divide by zero; such a file is not cached.
  if (!decoded || decoded->format.sample_rate == 0 || decoded->format.channels == 0) return;
  // The sample count covers all channels together: 96000 samples in stereo are 48000 frames, which
  // is 1 second at 48000 Hz.
  const double frames = static_cast<double>(decoded->samples.size()) / decoded->format.channels;
  const auto duration = static_cast<float>(frames / decoded->format.sample_rate);
  // The key is the path as given, not the resolved one, so `audio_beats` finds the entry only
  // under the same text. Caching again replaces the entry.
  app.audio_cache[path_text] = CachedAudio{std::move(decoded->samples), duration};
}

float audio_beats(const App& app, const std::string& path_text) {
  const auto found = app.audio_cache.find(path_text);
  if (found == app.audio_cache.end()) return uncached_sample_note;
  // At 120 bpm a 2 second file takes 4 beats; one of 0.1 seconds would take 0.2 and is raised to
  // 0.25.
  return std::max(found->second.duration * app.model().bpm / 60.0f, shortest_sample_note);
}

}  // namespace tavrin::io
