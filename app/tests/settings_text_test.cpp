/*
 * Checks the settings' text form in both directions: what Settings::parse and read_text take from
 * a text, and what serialize writes. Expected results are mostly a default Settings with a few
 * fields changed, compared whole, so a line that disturbs an unrelated field fails too. read_text
 * also hands back the lines it could not use, which parse leaves out. The later tests feed
 * serialize's output back into parse, so writer and reader have to agree on number precision,
 * value spans and line breaks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tamsel/unicode.hpp"
#include "tavrin/settings/settings.hpp"

namespace tavrin::settings {
namespace {

TEST(SettingsText, AnEmptyTextGivesTheBuiltInSettings) {
  const Settings settings = Settings::parse("");
  EXPECT_TRUE(settings.folders.empty());
  EXPECT_TRUE(settings.groups.empty());
  EXPECT_EQ(settings.hum_power, 0.15);
  EXPECT_EQ(settings.hum_clarity, 0.6);
  EXPECT_EQ(settings.hum_change_hold_ms, 30u);
  EXPECT_EQ(settings.hum_silence_hold_ms, 100u);
  EXPECT_EQ(settings.hum_hysteresis, 0.2);
  EXPECT_EQ(settings.hum_smoothing, 2u);
  // Compared with a float literal because the field is a float: 0.01f widened to double is not
  // equal to 0.01.
  EXPECT_EQ(settings.hum_gate, 0.01f);
  EXPECT_FALSE(settings.hum_glide);
  EXPECT_FALSE(settings.light);
  EXPECT_EQ(settings.vividness, 1.0f);
}

// One line read over the defaults, and the change it makes (none for a line that
// must leave everything as it was).
struct LineCase {
  // Holds no "\n" of its own; the loop below reads it both with and without one.
  std::string line;
  // Applied to a default Settings to build the expected result.
  std::function<void(Settings&)> change;
};

// Serves refused lines and also lines whose result equals the default, such as "theme: dark", so a
// case using it does not by itself show that the line was refused.
void no_change(Settings&) {}

// A number that reads but lies outside its span is clamped, while text that is not a number of the
// key's kind is refused. 18446744073709551615, the largest 64-bit unsigned value, becomes 300, but
// one more is refused. Likewise 1e300 fits a double and gives a hum power of 1, while 1e400 does
// not fit and changes nothing. A minus sign is refused for the whole-number hold time but clamps a
// fractional key to 0.
TEST(SettingsText, EachLineSetsItsKeyOrLeavesItAlone) {
  // The first colon ends the key and the first equals sign ends a group's name, so later ones
  // belong to the value: "/a: b" is one folder and "b = c" one member. Empty members are dropped,
  // but a group with an empty name is refused. Keys and values are trimmed of Unicode spaces too.
  const std::vector<LineCase> cases{
      {"hum change hold: +45", [](Settings& s) { s.hum_change_hold_ms = 45; }},
      {"hum change hold: -1", no_change},
      // Numbers are brought into their control's span.
      {"hum change hold: 18446744073709551615", [](Settings& s) { s.hum_change_hold_ms = 300; }},
      {"hum change hold: 18446744073709551616", no_change},
      {"hum silence hold: 250", [](Settings& s) { s.hum_silence_hold_ms = 250; }},
      {"hum silence hold: 100000", [](Settings& s) { s.hum_silence_hold_ms = 500; }},
      {"hum silence hold: 12ms", no_change},
      {"hum silence hold: 1.5", no_change},
      {"hum smoothing: ++3", no_change},
      {"hum smoothing:", no_change},
      {"hum smoothing:  7 ", [](Settings& s) { s.hum_smoothing = 7; }},
      {"hum smoothing: 0", [](Settings& s) { s.hum_smoothing = 1; }},
      {"hum smoothing: 9", [](Settings& s) { s.hum_smoothing = 8; }},
      {"hum gate: loud", no_change},
      {"hum gate: 0.025", [](Settings& s) { s.hum_gate = 0.025f; }},
      {"hum gate: 0.25", [](Settings& s) { s.hum_gate = 0.1f; }},
      {"hum gate: 1e39", [](Settings& s) { s.hum_gate = 0.1f; }},  // beyond a 32-bit float
      {"hum gate: -1e300", [](Settings& s) { s.hum_gate = 0.0f; }},
      {"hum power: +0.5", [](Settings& s) { s.hum_power = 0.5; }},
      {"hum power: -0.5", [](Settings& s) { s.hum_power = 0.0; }},
      {"hum power: 1e300", [](Settings& s) { s.hum_power = 1.0; }},
      {"hum power: +-0.5", no_change},
      {"hum power: nan", no_change},
      {"hum power: inf", no_change},
      {"hum power: 1e400", no_change},
      {"hum power: 0x10", no_change},
      {"hum power: 1,5", no_change},
      {"hum clarity: 1e-3", [](Settings& s) { s.hum_clarity = 0.001; }},
      {"hum hysteresis: .5", [](Settings& s) { s.hum_hysteresis = 0.5; }},
      {"hum hysteresis: 7", [](Settings& s) { s.hum_hysteresis = 0.5; }},
      {"hum clarity: 1.5", [](Settings& s) { s.hum_clarity = 1.0; }},
      {"hum glide: true", [](Settings& s) { s.hum_glide = true; }},
      {"hum glide: yes", no_change},
      {"hum glide: TRUE", no_change},
      {"# hum glide: true", no_change},
      {"#hum glide: true", no_change},
      {"hum glide true", no_change},
      {"Hum Glide: true", no_change},
      {"colour: blue", no_change},
      {"  hum smoothing :  5  \r", [](Settings& s) { s.hum_smoothing = 5; }},
      {"\u00a0hum smoothing\u3000: 6\u2003", [](Settings& s) { s.hum_smoothing = 6; }},
      {"folder: /music/library", [](Settings& s) { s.folders = {"/music/library"}; }},
      {"folder:", [](Settings& s) { s.folders = {""}; }},
      {"folder: /a: b", [](Settings& s) { s.folders = {"/a: b"}; }},
      {"group: drums = kick, , snare", [](Settings& s) { s.groups = {{"drums", {"kick", "snare"}}}; }},
      {"group: drums=kick,snare,", [](Settings& s) { s.groups = {{"drums", {"kick", "snare"}}}; }},
      {"group:  = kick", no_change},
      {"group:", no_change},
      {"group: pads", [](Settings& s) { s.groups = {{"pads", {}}}; }},
      {"group: pads =", [](Settings& s) { s.groups = {{"pads", {}}}; }},
      {"group: a = b = c", [](Settings& s) { s.groups = {{"a", {"b = c"}}}; }},
      {"theme: light", [](Settings& s) { s.light = true; }},
      {"theme: dark", no_change},
      {"theme: Light", no_change},
      {"vividness: 0.25", [](Settings& s) { s.vividness = 0.25f; }},
      {"vividness: 7", no_change},  // clamped to the slider's range: 1, the default
      {"vividness: -2", [](Settings& s) { s.vividness = 0.0f; }},
      {"vividness: nan", no_change},
      {"vividness: 1e300", no_change},
  };
  for (const LineCase& line : cases) {
    // Made afresh for each case so that one line's change cannot leak into the next.
    Settings expected;
    line.change(expected);
    EXPECT_EQ(Settings::parse(line.line), expected) << line.line;
    // A closing line end must add nothing, which matters most for lists: "folder:" still gives one
    // empty folder, not two.
    EXPECT_EQ(Settings::parse(line.line + "\n"), expected) << line.line;
  }
}

TEST(SettingsText, LinesReadInOrderAndTheLastGoodValueWins) {
  const Settings settings = Settings::parse(
      "folder: /b\r\n"
      "hum gate: 0.05\r\n"
      "hum gate: not a number\n"
      "\n"
      "   \n"
      "group: strings = violin, cello\n"
      "folder: /a\n"
      "hum power: 0.3\n"
      "hum power: 0.4\n"
      "group: strings = viola\n"
      "folder: /b");
  // Folders accumulate in reading order and duplicates stay, unlike single-valued keys, where a
  // later line replaces the earlier.
  EXPECT_EQ(settings.folders, (std::vector<std::filesystem::path>{"/b", "/a", "/b"}));
  // Two groups of the same name stay separate entries; their members are not merged.
  EXPECT_EQ(settings.groups,
            (std::vector<LayerGroup>{{"strings", {"violin", "cello"}}, {"strings", {"viola"}}}));
  // The unreadable second value neither replaces 0.05 nor brings back the default.
  EXPECT_EQ(settings.hum_gate, 0.05f);
  EXPECT_EQ(settings.hum_power, 0.4);
}

// Each line that is not read is kept as it was written, but for its line end; the
// lines around it are read as if it were not there.
TEST(SettingsText, LinesThatDoNotReadAreKeptAsWritten) {
  // The nine characters of the prefix come on top of max_line_bytes, so this line is over the
  // limit.
  const std::string long_folder = "folder: /" + std::string(max_line_bytes, 'a');
  // The lone byte \xe9 is not valid UTF-8, which makes its folder line unreadable.
  const SettingsText read = read_text(
      "hum smoothing: 4\r\n"
      "folder: /caf\xe9\n"
      "  colour : blue  \r\n"
      "hum power: loud\n"
      "hum power: inf\n"
      "\n"
      "# a note of the user's\n"
      "what is this\n"
      "group:  = kick\n" +
      long_folder +
      "\n"
      "folder: /music\n"
      "theme: Light\r\n"
      "hum glide: true");
  Settings expected;
  expected.hum_smoothing = 4;
  expected.folders = {"/music"};
  expected.hum_glide = true;
  EXPECT_EQ(read.settings, expected);
  // Blank lines and # comments are not reported. The rest keep their order and outer spaces,
  // losing only "\n" or "\r\n".
  EXPECT_EQ(read.unread_lines, (std::vector<std::string>{"folder: /caf\xe9", "  colour : blue  ", "hum power: loud",
                                                         "hum power: inf", "what is this", "group:  = kick",
                                                         long_folder, "theme: Light"}));
  EXPECT_EQ(Settings::parse("hum smoothing: 4\nfolder: /caf\xe9\nhum glide: true").hum_glide, true);
}

TEST(SettingsText, FoldersAndGroupsBeyondTheirBoundsAreKeptUnread) {
  std::string text;
  // The <= writes one line more than the bound, so the last index, max_folders, is the one left
  // over.
  for (std::size_t index = 0; index <= max_folders; ++index) text += "folder: /f" + std::to_string(index) + "\n";
  for (std::size_t index = 0; index <= max_groups; ++index) text += "group: g" + std::to_string(index) + " = a\n";
  const SettingsText read = read_text(text);
  // Asserted rather than expected, since back() on an empty vector is undefined.
  ASSERT_EQ(read.settings.folders.size(), max_folders);
  EXPECT_EQ(read.settings.folders.back(), "/f" + std::to_string(max_folders - 1));
  ASSERT_EQ(read.settings.groups.size(), max_groups);
  EXPECT_EQ(read.unread_lines, (std::vector<std::string>{"folder: /f" + std::to_string(max_folders),
                                                         "group: g" + std::to_string(max_groups) + " = a"}));
}

TEST(SettingsText, TheDefaultsAreWrittenAsTheHumAndLookLines) {
  // Compares the whole text, fixing order and digits: the float gate must appear as 0.01, not as
  // the longer decimal its widening to double would give. Empty lists write no lines.
  EXPECT_EQ(Settings{}.serialize(),
            "hum glide: false\n"
            "hum power: 0.15\n"
            "hum clarity: 0.6\n"
            "hum gate: 0.01\n"
            "hum change hold: 30\n"
            "hum silence hold: 100\n"
            "hum hysteresis: 0.2\n"
            "hum smoothing: 2\n"
            "theme: dark\n"
            "vividness: 1\n");
}

// Every field differs from its default, so one dropped in writing or reading shows up. Each also
// stays within its span, because a clamped value would not come back equal.
Settings sample_settings() {
  Settings settings;
  settings.folders = {"/home/user/music", "relative/lib", "/with spaces/and: colon"};
  settings.groups = {{"drums", {"kick", "snare"}}, {"empty", {}}, {"strings", {"violin"}}};
  settings.hum_glide = true;
  // The sum is the double just above 0.3, which takes 17 significant digits to write exactly.
  settings.hum_power = 0.1 + 0.2;
  settings.hum_clarity = 1e-300;
  // The largest float below the gate's upper bound; rounding while writing would turn it into 0.1.
  settings.hum_gate = std::nextafter(0.1f, 0.0f);
  settings.hum_change_hold_ms = 300;
  settings.hum_silence_hold_ms = 0;
  settings.hum_hysteresis = 0.5;
  settings.hum_smoothing = 8;
  settings.light = true;
  settings.vividness = 0.1f;
  return settings;
}

TEST(SettingsText, FoldersAndGroupsAreWrittenBeforeTheHumLines) {
  const std::string text = sample_settings().serialize();
  EXPECT_EQ(text.substr(0, text.find("hum glide")),
            "folder: /home/user/music\n"
            "folder: relative/lib\n"
            "folder: /with spaces/and: colon\n"
            "group: drums = kick, snare\n"
            "group: empty = \n"
            "group: strings = violin\n");
  // The leading and trailing "\n" make the search match a whole line.
  EXPECT_NE(text.find("\nhum power: 0.30000000000000004\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nhum change hold: 300\n"), std::string::npos) << text;
}

TEST(SettingsText, WritingThenReadingGivesTheSameSettings) {
  const Settings written = sample_settings();
  EXPECT_EQ(Settings::parse(written.serialize()), written);
  Settings small;
  // The smallest positive values must survive as themselves, not be read as zero or refused as too
  // small.
  small.hum_gate = std::numeric_limits<float>::denorm_min();
  small.hum_power = std::numeric_limits<double>::denorm_min();
  small.hum_clarity = std::nextafter(1.0, 0.0);
  EXPECT_EQ(Settings::parse(small.serialize()), small);
}

TEST(SettingsText, AWrittenValueNeverSpillsIntoALineOfItsOwn) {
  Settings settings;
  // Written raw, this break would start a second line that turns the glide on.
  settings.folders = {"/music\nhum glide: true"};
  settings.groups = {{"lead\nhum smoothing: 9", {"a\nhum gate: 0.5", "b"}}};
  const Settings read = Settings::parse(settings.serialize());
  EXPECT_FALSE(read.hum_glide);
  EXPECT_EQ(read.hum_smoothing, 2u);
  EXPECT_EQ(read.hum_gate, 0.01f);
  // The break comes back as a space, so such a value is kept on one line but does not round-trip
  // exactly.
  EXPECT_EQ(read.folders, (std::vector<std::filesystem::path>{"/music hum glide: true"}));
  EXPECT_EQ(read.groups, (std::vector<LayerGroup>{{"lead hum smoothing: 9", {"a hum gate: 0.5", "b"}}}));
}

TEST(SettingsText, AFolderThatIsNotUtf8IsWrittenAsValidText) {
  Settings settings;
  settings.folders = {"/music/caf\xe9", "/music/ok"};
  const std::string text = settings.serialize();
  EXPECT_TRUE(tamsel::is_valid_utf8(text));
  const Settings read = Settings::parse(text);
  // The bad byte is written as U+FFFD. The path read back differs from the original, but its line
  // stays readable, whereas the raw byte would have the folder refused.
  EXPECT_EQ(read.folders, (std::vector<std::filesystem::path>{"/music/caf\uFFFD", "/music/ok"}));
}

}  // namespace
}  // namespace tavrin::settings
