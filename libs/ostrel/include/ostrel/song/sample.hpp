#pragma once
// A recording that sounds play by name, with the way it is cut and shaped.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::song {

// Seconds of the recording that are used; no end means up to its end.
struct SampleTrim {
  float start = 0.0f;
  std::optional<float> end;

  bool operator==(const SampleTrim&) const = default;
};

// The looped region, in seconds.
struct SampleLoop {
  float start = 0.0f;
  float end = 0.0f;

  bool operator==(const SampleLoop&) const = default;
};

struct Sample {
  std::string file;  // the audio file's path as written; never empty when read
  std::optional<SampleTrim> trim;
  float stretch = 1.0f;  // positive and finite when read
  bool reverse = false;
  float gain = 1.0f;
  float fade_in = 0.0f;  // seconds
  float fade_out = 0.0f;
  std::optional<SampleLoop> loop;

  // Sets the file to a path given by the user; a path that a document cannot
  // hold is refused with the reason and leaves the file as it was.
  std::expected<void, std::string> set_file(std::string_view path);

  // The item of a # Samples block (read and written in track/format/samples).
  // A failing line is handed on with its block line, which the section list
  // moves to the document line; a block without a file has no line.
  static std::expected<Sample, quillet::ParseError> parse(const quillet::TextLines& lines);
  void serialize(std::string& out) const;

  bool operator==(const Sample&) const = default;
};

}  // namespace ostrel::song
