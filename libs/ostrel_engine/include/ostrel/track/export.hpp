#pragma once
// Songs rendered offline and written out: the stereo mix of a song's layers
// (without the live mixer), as a WAV file, an MP3 file or a folder of stems with
// one WAV per layer. Every file is written through an atomic replace, so a failed
// export leaves an older file whole.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "ostrel/track/multisong/sections.hpp"
#include "ostrel/track/player/player_error.hpp"

// `export` is a keyword of the language, so the module's namespace says what it exports.
namespace ostrel::track::song_export {

using player::PlayerError;

class ExportError {
 public:
  // Creating the output failed; the system's error is kept, not shown.
  struct CreateOutput {
    std::error_code error;
  };
  // Writing the output failed.
  struct WriteAudio {
    std::error_code error;
  };
  struct Mp3Encoder {};
  // The song did not render.
  struct Render {
    PlayerError error;
  };
  using Kind = std::variant<CreateOutput, WriteAudio, Mp3Encoder, Render>;

  template <class V>
    requires std::is_constructible_v<Kind, V&&>
  ExportError(V variant)  // NOLINT: implicit, so each case converts where an error is expected
      : kind_(std::move(variant)) {}

  const Kind& kind() const { return kind_; }
  template <class V>
  const V* get_if() const {
    return std::get_if<V>(&kind_);
  }

  // "could not create output file", "could not write audio data", "mp3 encoder
  // error" or "could not render song: {}".
  std::string message() const;

 private:
  Kind kind_;
};

using StereoSamples = std::vector<float>;

// The song's layers rendered on their own threads and summed with their gains,
// cutoff bindings and pans, looping layers repeated up to the song's length as
// the player repeats them, then soft-clipped. With `respect_mute_solo` muted
// layers, and while any layer is soloed the others, are left out. Held whole, so
// a song of more than ten minutes is refused ("... would hold more than ten
// minutes of sound in memory"); the exports to files take it a stretch at a time.
std::expected<StereoSamples, PlayerError> render_song_stereo_with(const multisong::TrackSections& document,
                                                                  std::string_view song,
                                                                  const std::optional<std::filesystem::path>& base_folder,
                                                                  bool respect_mute_solo);
std::expected<StereoSamples, PlayerError> render_song_stereo(const multisong::TrackSections& document,
                                                             std::string_view song,
                                                             const std::optional<std::filesystem::path>& base_folder);

// One buffer per layer of the song in layer order, with its gain and without the
// soft clip: empty for a layer left out, the others padded to the longest. Refused
// as the mix is when they would hold more than ten minutes of sound together.
std::expected<std::vector<StereoSamples>, PlayerError> render_song_stems_with(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, bool respect_mute_solo);

// The bytes of a 2-channel 44100 Hz 32-bit float WAV file of the samples; "could
// not write audio data" when its data would not fit the format's 4 GiB.
std::expected<std::string, ExportError> wav_bytes(std::span<const float> samples);
// Whether a WAV of that many samples fits the format.
bool wav_holds(std::size_t samples);
std::expected<void, ExportError> write_wav(std::span<const float> samples, const std::filesystem::path& path);

// The MP3 bytes of interleaved stereo samples: LAME at quality 0, every other
// setting at its default.
std::expected<std::string, ExportError> encode_mp3(std::span<const float> samples);

std::expected<void, ExportError> export_wav(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path);
std::expected<void, ExportError> export_mp3(const multisong::TrackSections& document, std::string_view song,
                                            const std::optional<std::filesystem::path>& base_folder,
                                            const std::filesystem::path& path);

// The file name of a stem: "{number:02} {layer}.wav" with every "/" and "\" of
// the name turned into "-".
std::string stem_file_name(std::size_t number, std::string_view layer);

// One WAV per heard layer into the folder (made with its parents), numbered by
// the layer's place in the song from 1; the paths written, in order.
std::expected<std::vector<std::filesystem::path>, ExportError> export_stems(
    const multisong::TrackSections& document, std::string_view song,
    const std::optional<std::filesystem::path>& base_folder, const std::filesystem::path& folder);

}  // namespace ostrel::track::song_export
