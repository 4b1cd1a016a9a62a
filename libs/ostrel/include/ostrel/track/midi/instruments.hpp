#pragma once
// Which sound of the built-in instrument banks plays a MIDI note: by drum key
// on the drum channel, by the track's name when it names a bank sound, else by
// General MIDI program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::track::midi {

// The drum channel, the tenth.
inline constexpr std::uint8_t drum_channel = 9;

// The drum sound of a key of the drum channel.
std::string_view drum_sound(std::uint8_t key);

// The sound of a General MIDI program (0..127; higher values are taken modulo 128).
std::string_view program_sound(std::uint8_t program);

// The bank sound that a track name names, in any letter case; none when the
// lower-case name is not one of the banks' sound names.
std::optional<std::string> bank_sound_named(std::string_view track_name);

}  // namespace ostrel::track::midi
