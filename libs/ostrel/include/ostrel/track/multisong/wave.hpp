#pragma once
// A custom waveform drawn as a polyline over one period: one `## <name>` block
// of `# Waves`, one `<x> <y> [<curve>]` point per line.

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/song/curve.hpp"
#include "ostrel/track/format/parse_error.hpp"
#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong {

struct Wave {
  // x within 0 ..= 1 and never decreasing; equal x values make a vertical step.
  std::vector<song::WavePoint> points;

  // A failing line is handed on with its block line, which the section list
  // moves to the document line.
  static std::expected<Wave, quillet::ParseError> parse(const quillet::TextLines& lines);
  void serialize(std::string& out) const;

  bool operator==(const Wave&) const = default;
};

// One trimmed point line, checked against the point before it.
std::expected<song::WavePoint, format::ParseError> parse_wave_point(const std::optional<song::WavePoint>& previous,
                                                                    std::string_view line, std::size_t line_number);

}  // namespace ostrel::track::multisong
