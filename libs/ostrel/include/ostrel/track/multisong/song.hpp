#pragma once
// One song of the # Songs section: tempo, signature, seed, params, length,
// layers, markers and jumps, read from and written as `@` directive lines.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ostrel/track/format/parse_error.hpp"
#include "ostrel/track/format/rename.hpp"
#include "ostrel/track/multisong/jump.hpp"
#include "ostrel/track/multisong/marker.hpp"
#include "ostrel/track/multisong/subtitle.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong {

// The tempo is the param's current value times the scale.
struct TempoParam {
  std::string param;
  float scale = 1.0f;

  bool operator==(const TempoParam&) const = default;
};

struct Song {
  float bpm = 120.0f;
  float ramp = 1.0f;  // end tempo divided by bpm; 1 is a steady tempo
  std::optional<TempoParam> tempo_param;  // while set, bpm and ramp are kept but not written
  std::uint32_t beats_per_bar = 4;
  std::uint32_t beat_unit = 4;
  std::optional<std::uint32_t> seed;
  std::map<std::string, float> params;  // default values, one entry per name
  std::optional<float> length;          // beats
  std::vector<std::string> layers;      // file order, repeats kept
  std::vector<Marker> markers;          // by beat, equal beats in file order
  std::vector<Jump> jumps;
  std::vector<JumpAt> jumps_at;
  // Kept in the # Subtitles track of the song's name: never read or written here.
  std::vector<Subtitle> subtitles;

  // A failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Song, quillet::ParseError> parse(const quillet::TextLines& lines);
  // The lines grouped by kind in a fixed order, defaults left out.
  void serialize(std::string& out) const;
  // Layers, jump targets and transition motifs and sounds.
  void rename_references(const format::RenameMap& renames);

  bool operator==(const Song&) const = default;
};

// One directive of a song line other than `@layer`.
struct SongDirective {
  struct FixedTempo {
    float bpm = 120.0f;
    float ramp = 1.0f;
    bool operator==(const FixedTempo&) const = default;
  };
  struct ParamTempo {
    std::string name;
    float scale = 1.0f;
    bool operator==(const ParamTempo&) const = default;
  };
  struct Length {
    float beats = 0.0f;
    bool operator==(const Length&) const = default;
  };
  struct Signature {
    std::uint32_t beats_per_bar = 4;
    std::uint32_t beat_unit = 4;
    bool operator==(const Signature&) const = default;
  };
  struct ParamDefault {
    std::string name;
    float value = 0.0f;
    bool operator==(const ParamDefault&) const = default;
  };
  // `@import`, which has no place in a song.
  struct ImportLine {
    bool operator==(const ImportLine&) const = default;
  };
  struct Seed {
    std::uint32_t value = 0;
    bool operator==(const Seed&) const = default;
  };

  std::variant<FixedTempo, ParamTempo, Length, Signature, Jump, JumpAt, Marker, ParamDefault, ImportLine, Seed> kind;

  bool operator==(const SongDirective&) const = default;
};

// The keyword without its `@` and the trimmed rest of the line.
std::expected<SongDirective, format::ParseError> parse_song_directive(std::string_view keyword,
                                                                      std::string_view rest, std::size_t line);

}  // namespace ostrel::track::multisong
