/*
 * Chooses at compile time, by whether the upgrade header is found, between the song format
 * library's conversion and a fallback that reports an unchanged document; converts_pre_0_20 tells
 * callers which one they have.
 */
#include "pre_0_20.hpp"

#if __has_include("ostrel/track/upgrade.hpp")
#include "ostrel/track/upgrade.hpp"
#define TAVRIN_HAS_TRACK_UPGRADE 1
#endif

namespace tavrin::edit_song::detail {

#ifdef TAVRIN_HAS_TRACK_UPGRADE
const bool converts_pre_0_20 = true;

std::expected<bool, quillet::ParseError> convert_pre_0_20(TrackDocument& document, std::string_view song_name) {
  return ostrel::track::upgrade::upgrade_pre_0_20(document, song_name);
}
#else
const bool converts_pre_0_20 = false;

std::expected<bool, quillet::ParseError> convert_pre_0_20(TrackDocument&, std::string_view) { return false; }
#endif

}  // namespace tavrin::edit_song::detail
