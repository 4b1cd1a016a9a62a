/*
 * Chooses sound names for imported MIDI notes from a drum key, a program number or a track's name.
 * The two number lookups scan tables of inclusive ranges and fall back to a default, so they give
 * a sound for every input. The name lookup gives nothing when the name is no known sound, which
 * leaves the choice to the caller. The tables are constant, so the functions share no changing
 * state.
 */
#include "ostrel/track/midi/instruments.hpp"

#include <algorithm>
#include <array>

namespace ostrel::track::midi {
namespace {

// The keys (or programs) from `first` to `last` play `sound`.
struct SoundKeys {
  std::string_view sound;
  std::uint8_t first;
  std::uint8_t last;
};

// Drum keys that are not listed play the closed hi-hat.
constexpr std::string_view default_drum = "hihat";

// The ranges do not overlap, so their order does not affect the result. Keys 42, 44, 54 and 69 to
// 74 lie in gaps and get the default. The array size must match the number of entries: a spare
// slot would be an empty sound for key 0.
constexpr std::array<SoundKeys, 24> drum_keys{{
    {"kick", 35, 36},
    {"snare", 38, 38},
    {"snare", 40, 40},
    {"clap", 39, 39},
    {"rim", 37, 37},
    {"rim", 53, 53},
    {"rim", 56, 56},
    {"rim", 58, 58},
    {"rim", 65, 68},
    {"rim", 75, 77},
    {"tom", 41, 41},
    {"tom", 43, 43},
    {"tom", 45, 45},
    {"tom", 47, 48},
    {"tom", 50, 50},
    {"tom", 60, 64},
    {"tom", 78, 79},
    {"openhat", 46, 46},
    {"openhat", 49, 49},
    {"openhat", 51, 52},
    {"openhat", 55, 55},
    {"openhat", 57, 57},
    {"openhat", 59, 59},
    {"openhat", 80, 81},
}};

// Every program 0..127 is listed once.
constexpr std::array<SoundKeys, 49> program_keys{{
    {"piano", 0, 5},
    {"pluck", 6, 7},
    {"pluck", 24, 29},
    {"pluck", 46, 46},
    {"pluck", 104, 105},
    {"glock", 8, 10},
    {"glock", 14, 14},
    {"glock", 31, 31},
    {"glock", 112, 112},
    {"marimba", 11, 13},
    {"marimba", 108, 108},
    {"marimba", 114, 114},
    {"koto", 15, 15},
    {"koto", 107, 107},
    {"drone", 16, 19},
    {"drone", 30, 30},
    {"drone", 96, 103},
    {"drone", 109, 109},
    {"reed", 20, 23},
    {"reed", 68, 71},
    {"reed", 111, 111},
    {"bass", 32, 37},
    {"tri_bass", 38, 39},
    {"strings", 40, 45},
    {"strings", 48, 49},
    {"strings", 110, 110},
    {"timpani", 47, 47},
    {"pad", 50, 54},
    {"pad", 88, 95},
    {"boom", 55, 55},
    {"boom", 118, 118},
    {"horn", 56, 61},
    {"lead", 62, 63},
    {"lead", 82, 87},
    {"sax", 64, 67},
    {"flute", 72, 74},
    {"flute", 76, 76},
    {"panflute", 75, 75},
    {"panflute", 78, 79},
    {"shaku", 77, 77},
    {"pulse1", 80, 80},
    {"lead_saw", 81, 81},
    {"shamisen", 106, 106},
    {"rim", 113, 113},
    {"rim", 115, 115},
    {"taiko", 116, 116},
    {"tom", 117, 117},
    {"openhat", 119, 119},
    {"noise_hit", 120, 127},
}};

// The sound names of the five built-in banks.
constexpr std::array<std::string_view, 41> bank_sounds{
    "lead",   "marimba", "glock",   "pluck", "pad",      "bass",     "drone",  "reed",      "flute",
    "sax",    "piano",   "panflute", "horn", "strings",  "timpani",  "pulse1", "pulse2",    "tri_bass",
    "blip",   "arp",     "lead_saw", "noise_hit", "kick", "tom",     "snare",  "clap",      "rim",
    "hihat",  "openhat", "pulse",   "grit",  "stab",     "razor",    "ping",   "boom",      "riser",
    "koto",   "shamisen", "shaku",  "furin", "taiko",
};

// Both ends of a range count, and the first range that holds the key wins. The returned view
// points at a string literal, so it stays valid for the whole run.
template <std::size_t N>
std::optional<std::string_view> sound_of(const std::array<SoundKeys, N>& table, std::uint8_t key) {
  for (const SoundKeys& entry : table) {
    if (key >= entry.first && key <= entry.last) return entry.sound;
  }
  return std::nullopt;
}

}  // namespace

std::string_view drum_sound(std::uint8_t key) { return sound_of(drum_keys, key).value_or(default_drum); }

std::string_view program_sound(std::uint8_t program) {
  // The remainder brings larger values back into the table's range: 128 reads as 0 and gives the
  // piano.
  return sound_of(program_keys, static_cast<std::uint8_t>(program % 128)).value_or("piano");
}

std::optional<std::string> bank_sound_named(std::string_view track_name) {
  std::string lower(track_name);
  // Only ASCII letters are folded, so the locale plays no part and other bytes stay as they are.
  // The whole name must match: "Piano" gives "piano", but "Piano 1" gives nothing.
  std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (std::ranges::find(bank_sounds, std::string_view(lower)) == bank_sounds.end()) return std::nullopt;
  return lower;
}

}  // namespace ostrel::track::midi
