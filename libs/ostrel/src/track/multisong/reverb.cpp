/*
 * Reads reverb presets from `key value` lines and writes them back. One table ties each key to its
 * field and its range rule, and both directions go through it, so a new row is read and written
 * alike.
 */
#include "ostrel/track/multisong/reverb.hpp"

#include <algorithm>
#include <array>

#include "ostrel/track/format/block_lines.hpp"
#include "ostrel/track/format/float_text.hpp"
#include "ostrel/track/format/numbers.hpp"
#include "ostrel/track/format/tokens.hpp"
#include "quillet/concat.hpp"

namespace ostrel::track::multisong {
namespace {

// NaN stays NaN.
float unit_range(float value) { return std::clamp(value, 0.0f, 1.0f); }
// NaN becomes 0.
float not_negative(float value) { return value >= 0.0f ? value : 0.0f; }

struct Setting {
  std::string_view key;
  float ReverbPreset::*field;
  float (*bring_into_range)(float);
};

// In the order they are written.
constexpr std::array<Setting, 4> settings{{
    {"room_size", &ReverbPreset::room_size, unit_range},
    {"decay", &ReverbPreset::decay, unit_range},
    {"mix", &ReverbPreset::mix, unit_range},
    {"predelay", &ReverbPreset::predelay, not_negative},
}};

// The value is read before the key is looked at.
std::expected<void, format::ParseError> apply_setting(ReverbPreset& preset, std::string_view text, std::size_t line) {
  // With both halves wrong, as in `width wide`, the message is about the value.
  const auto [key, rest] = format::split_first_word(text);
  const auto value = format::read_float(tamsel::trim(rest));
  if (!value) return format::fail_at(line, quillet::concat({"invalid reverb value '", rest, "'"}));
  const auto setting = std::ranges::find(settings, key, &Setting::key);
  if (setting == settings.end()) {
    return format::fail_at(line, quillet::concat({"unknown reverb key '", key, "'"}));
  }
  // Out-of-range numbers are pulled in, not refused: `mix 1.4` stores 1 and `predelay -5` stores
  // 0. A key given twice keeps its last value.
  preset.*(setting->field) = setting->bring_into_range(*value);
  return {};
}

}  // namespace

std::expected<ReverbPreset, quillet::ParseError> ReverbPreset::parse(const quillet::TextLines& lines) {
  // Keys that don't appear keep the preset's defaults, so an empty body is valid.
  ReverbPreset preset;
  const auto read = format::for_each_body_line(
      lines, [&](std::string_view text, std::size_t line) { return apply_setting(preset, text, line); });
  if (!read) return std::unexpected(format::error_at_block_line(read.error()));
  return preset;
}

void ReverbPreset::serialize(std::string& out) const {
  // Writes all the table's keys, including those the source text left out.
  for (const Setting& setting : settings) {
    out += quillet::concat({setting.key, " ", format::plain_float(this->*(setting.field)), "\n"});
  }
}

}  // namespace ostrel::track::multisong
