#pragma once
// A named reverb that layer effects share by name: one `## <name>` block of
// `# Reverb`, one `<key> <value>` line per setting.

#include <expected>
#include <span>
#include <string>

#include "quillet/parse_error.hpp"
#include "quillet/text_lines.hpp"

namespace ostrel::track::multisong {

struct ReverbPreset {
  float room_size = 0.5f;  // 0 .. 1
  float decay = 0.7f;      // 0 .. 1
  float mix = 0.4f;        // 0 .. 1
  float predelay = 0.01f;  // seconds, at least 0

  // Values outside their range are brought into it; a failing line is handed
  // on with its block line, which the section list moves to the document line.
  static std::expected<ReverbPreset, quillet::ParseError> parse(const quillet::TextLines& lines);
  // Always all four settings.
  void serialize(std::string& out) const;

  bool operator==(const ReverbPreset&) const = default;
};

}  // namespace ostrel::track::multisong
