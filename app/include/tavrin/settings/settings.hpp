#pragma once
// The user's settings: the folders to browse and import from, the named groups of
// layers the mixer shows, the parameters of turning humming into notes and the look
// (base and vividness), with their text form, a small file of "key: value" lines.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::settings {

struct LayerGroup {
  std::string name;
  std::vector<std::string> layers;  // layer names

  bool operator==(const LayerGroup&) const = default;
};

struct Settings {
  std::vector<std::filesystem::path> folders;  // in file order
  std::vector<LayerGroup> groups;              // in file order

  // Humming detection: loudness and pitch clarity an input needs to count.
  double hum_power = 0.15;
  double hum_clarity = 0.6;
  // How long a new pitch, or silence, must last before the note follows it.
  std::uint64_t hum_change_hold_ms = 30;
  std::uint64_t hum_silence_hold_ms = 100;
  double hum_hysteresis = 0.2;     // semitones a pitch must move to count as a change
  std::uint64_t hum_smoothing = 2;  // how many detections are median-filtered
  float hum_gate = 0.01f;           // input loudness below which it counts as silence
  bool hum_glide = false;

  // The look: the light base instead of the dark one, and the vividness (0 to 1).
  bool light = false;
  float vividness = 1.0f;

  // The settings a text gives, starting from the defaults (see `read_text`). Never
  // fails.
  static Settings parse(std::string_view text);

  // One line per folder, per group and per humming parameter, each ending in a line
  // feed; numbers in their shortest form that reads back to the same value.
  std::string serialize() const;

  bool operator==(const Settings&) const = default;
};

// What the file may hold: a line longer than a path and then some, more folders or
// groups than anyone keeps, is beyond what is read (and a text of such lines would
// hold the window at start-up).
inline constexpr std::size_t max_line_bytes = 16 * 1024;
inline constexpr std::size_t max_folders = 1000;
inline constexpr std::size_t max_groups = 1000;

// The settings of a text and the lines of it they leave unread.
struct SettingsText {
  Settings settings;
  // Lines that are not UTF-8 or longer than `max_line_bytes`, lines without ":",
  // unknown keys, values that do not read, folders and groups beyond the bounds: as
  // they were written, in text order, without their line ends. Blank lines and
  // comments ("#") hold nothing and are not among them.
  std::vector<std::string> unread_lines;
};

// Reads the lines in order from the defaults; a later line for a key overrides an
// earlier one; numbers are brought into the span of their control.
SettingsText read_text(std::string_view text);

}  // namespace tavrin::settings
