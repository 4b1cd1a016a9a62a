/*
 * Turns a zone's source into playable samples, keeping two maps: decoded recordings by path and
 * prepared samples by name. A file source comes straight from decode(), while a named sample is
 * looked up in the bank, decoded, shaped by its settings and then kept. Named samples over one
 * path therefore share a single decode. Failures are returned without being stored, so a later
 * call tries again.
 */
#include <memory>

#include "ostrel/audio_decode.hpp"
#include "ostrel/track/player/frames.hpp"
#include "ostrel/track/player/mixer_build.hpp"
#include "ostrel/track/player/samples.hpp"
#include "prepared_sample.hpp"
#include "tamsel/overloaded.hpp"

namespace ostrel::track::player::samples {
namespace {

// Carries the path into either kind of error, along with the decoder's own cause or text.
PlayerError decoding_failure(const std::filesystem::path& path, const audio_decode::DecodeError& error) {
  return std::visit(tamsel::Overloaded{
                        [&](const audio_decode::DecodeError::Open& open) -> PlayerError {
                          return PlayerError::OpenAudio{path, open.error};
                        },
                        [&](const audio_decode::DecodeError::Decode& decode) -> PlayerError {
                          return PlayerError::DecodeAudio{path, decode.text};
                        },
                    },
                    error.kind());
}

}  // namespace

std::expected<SharedSamples, PlayerError> SampleCache::decode(const std::filesystem::path& path) {
  // Keyed by the path's own bytes: two names that are not UTF-8 must not share
  // an entry just because they would be shown alike.
  const std::string& key = path.native();
  if (const auto found = decoded.find(key); found != decoded.end()) return found->second;
  auto audio = audio_decode::decode_file(path, audio_decode::AudioFormat{1, sample_rate});
  if (!audio) return std::unexpected(decoding_failure(path, audio.error()));
  // The list is const because the map and the returned pointers share it; shaping has to work on a
  // new list.
  auto shared = std::make_shared<const std::vector<float>>(std::move(audio->samples));
  decoded.emplace(key, shared);
  return shared;
}

std::expected<PreparedSample, PlayerError> SampleCache::load(const bank::SoundBank& bank, const song::SampleZone& zone,
                                                             const std::optional<std::filesystem::path>& base_folder) {
  const std::string& name = zone.source.value;
  if (zone.source.kind == song::SampleSource::Kind::File) {
    auto samples = decode(mixer_build::resolve_path(base_folder, name));
    if (!samples) return std::unexpected(samples.error());
    // A bare file has no settings to apply, so it plays the decoded list itself, without a loop.
    return PreparedSample{std::nullopt, std::move(*samples)};
  }
  if (const auto found = prepared.find(name); found != prepared.end()) return found->second;

  const song::Sample* sample = bank.sample(name);
  if (sample == nullptr) return std::unexpected(PlayerError::UnknownSample{name});
  auto samples = decode(mixer_build::resolve_path(base_folder, sample->file));
  if (!samples) return std::unexpected(samples.error());
  // When the settings change nothing, this holds the decoded list itself, and both maps then share
  // one allocation.
  PreparedSample result = prepared_sample(*samples, *sample);
  prepared.emplace(name, result);
  return result;
}

}  // namespace ostrel::track::player::samples
