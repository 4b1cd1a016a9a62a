#include "tavrin/settings/settings.hpp"
#include "tavrin/settings/comma_list.hpp"
#include "tavrin/settings/spans.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

#include "ostrel/track/format/numbers.hpp"
#include "tamsel/unicode.hpp"

namespace tavrin::settings {

std::vector<std::string> comma_list(std::string_view text) {
  std::vector<std::string> pieces;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view piece = tamsel::trim(text.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) return pieces;
    text.remove_prefix(comma + 1);
  }
}

namespace {

// The text of a decimal number in the syntax of `from_chars`, with one optional
// leading "+" as well. Infinities, NaN and values beyond a double are refused: a
// humming parameter that is not a finite number would silence or stall the detector
// instead of tuning it.
std::optional<double> read_finite(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  double value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A number within its control's span, read as a double and brought into the span
// before it becomes the setting's type, so no conversion ever meets a value beyond it.
template <class Number>
std::optional<Number> read_number(std::string_view text, Span<double> span) {
  const auto value = read_finite(text);
  if (!value) return std::nullopt;
  return static_cast<Number>(std::clamp(*value, span.low, span.high));
}

std::optional<std::uint64_t> read_count(std::string_view text, Span<std::uint64_t> span) {
  const auto value = ostrel::track::format::read_unsigned(text, std::numeric_limits<std::uint64_t>::max());
  if (!value) return std::nullopt;
  return std::clamp(*value, span.low, span.high);
}

std::optional<bool> read_flag(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

std::optional<bool> read_light(std::string_view text) {
  if (text == "light") return true;
  if (text == "dark") return false;
  return std::nullopt;
}

template <class Value>
bool assign_when_read(Value& setting, const std::optional<Value>& read) {
  if (read) setting = *read;
  return read.has_value();
}

// "name = a, b": the name before the first "=", the layers after it split at commas,
// each trimmed, empty pieces dropped; no "=" names a group without layers.
std::optional<LayerGroup> read_group(std::string_view value) {
  const auto equals = value.find('=');
  LayerGroup group{std::string(tamsel::trim(value.substr(0, equals))), {}};
  if (group.name.empty()) return std::nullopt;
  if (equals != std::string_view::npos) group.layers = comma_list(value.substr(equals + 1));
  return group;
}

bool read_folder(Settings& settings, std::string_view value) {
  if (settings.folders.size() >= max_folders) return false;
  settings.folders.emplace_back(std::string(value));
  return true;
}

bool add_group(Settings& settings, std::string_view value) {
  if (settings.groups.size() >= max_groups) return false;
  auto group = read_group(value);
  if (group) settings.groups.push_back(std::move(*group));
  return group.has_value();
}

// The value as a number within `span` into the setting `member`: a count for the
// whole-number settings, a decimal number for the others.
template <auto member, auto span>
bool read_into(Settings& settings, std::string_view value) {
  auto& setting = settings.*member;
  using Number = std::remove_reference_t<decltype(setting)>;
  if constexpr (std::is_integral_v<Number>) {
    return assign_when_read(setting, read_count(value, span));
  } else {
    return assign_when_read(setting, read_number<Number>(value, span));
  }
}

// Each key with the reading of its value into the settings; false when the value
// does not read and the line stays unread.
struct Key {
  std::string_view name;
  bool (*read)(Settings&, std::string_view value);
};

constexpr std::array keys{
    Key{"folder", read_folder},
    Key{"group", add_group},
    Key{"hum glide", [](Settings& s, std::string_view v) { return assign_when_read(s.hum_glide, read_flag(v)); }},
    Key{"hum power", read_into<&Settings::hum_power, hum_power_span>},
    Key{"hum clarity", read_into<&Settings::hum_clarity, hum_clarity_span>},
    Key{"hum hysteresis", read_into<&Settings::hum_hysteresis, hum_hysteresis_span>},
    Key{"hum gate", read_into<&Settings::hum_gate, hum_gate_span>},
    Key{"hum change hold", read_into<&Settings::hum_change_hold_ms, hum_change_hold_span>},
    Key{"hum silence hold", read_into<&Settings::hum_silence_hold_ms, hum_silence_hold_span>},
    Key{"hum smoothing", read_into<&Settings::hum_smoothing, hum_smoothing_span>},
    Key{"theme", [](Settings& s, std::string_view v) { return assign_when_read(s.light, read_light(v)); }},
    Key{"vividness", read_into<&Settings::vividness, vividness_span>},
};

enum class Line { Empty, Read, Unread };

Line read_line(Settings& settings, std::string_view written) {
  // Trimming and the keys are for UTF-8 text; anything else is kept as it came.
  if (written.size() > max_line_bytes || !tamsel::is_valid_utf8(written)) return Line::Unread;
  const std::string_view line = tamsel::trim(written);
  if (line.empty() || line.starts_with('#')) return Line::Empty;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return Line::Unread;
  const std::string_view key = tamsel::trim(line.substr(0, colon));
  const auto found = std::ranges::find(keys, key, &Key::name);
  if (found == keys.end()) return Line::Unread;
  return found->read(settings, tamsel::trim(line.substr(colon + 1))) ? Line::Read : Line::Unread;
}

template <class Number>
std::string shortest(Number value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A written value stays on its line: a line feed inside a name or path would start
// a line of its own that reads as another setting.
std::string one_line(std::string text) {
  std::ranges::replace(text, '\n', ' ');
  return text;
}

// Paths that are not UTF-8 are written with U+FFFD in place of the bad bytes, so the
// file itself always stays UTF-8 and readable.
std::string displayed(const std::filesystem::path& path) {
  return one_line(tamsel::to_valid_utf8(path.native()));
}

std::string joined_layers(const std::vector<std::string>& layers) {
  std::string text;
  for (const std::string& layer : layers) {
    if (!text.empty()) text += ", ";
    text += layer;
  }
  return one_line(std::move(text));
}

void write_line(std::string& text, std::string_view key, std::string_view value) {
  text.append(key).append(": ").append(value).push_back('\n');
}

}  // namespace

SettingsText read_text(std::string_view text) {
  SettingsText read;
  while (!text.empty()) {
    const auto feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (read_line(read.settings, line) == Line::Unread) read.unread_lines.emplace_back(line);
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  return read;
}

Settings Settings::parse(std::string_view text) { return read_text(text).settings; }

std::string Settings::serialize() const {
  std::string text;
  for (const std::filesystem::path& folder : folders) write_line(text, "folder", displayed(folder));
  for (const LayerGroup& group : groups) {
    write_line(text, "group", one_line(group.name) + " = " + joined_layers(group.layers));
  }
  write_line(text, "hum glide", hum_glide ? "true" : "false");
  write_line(text, "hum power", shortest(hum_power));
  write_line(text, "hum clarity", shortest(hum_clarity));
  write_line(text, "hum gate", shortest(hum_gate));
  write_line(text, "hum change hold", shortest(hum_change_hold_ms));
  write_line(text, "hum silence hold", shortest(hum_silence_hold_ms));
  write_line(text, "hum hysteresis", shortest(hum_hysteresis));
  write_line(text, "hum smoothing", shortest(hum_smoothing));
  write_line(text, "theme", light ? "light" : "dark");
  write_line(text, "vividness", shortest(vividness));
  return text;
}

}  // namespace tavrin::settings
