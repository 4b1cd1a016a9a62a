#pragma once
// Parsing the text typed in the source view off the frame. Its imports are read from
// disk, which may be slow or hang on a file that never ends, so a parse runs on a
// thread of its own, one at a time; the frame polls for the result and applies it
// only while the pending text is still the one parsed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin/app/background_job.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin {

// The typed text read with its imports. An import that exists but cannot be read as
// text (a FIFO, a device, a folder, bytes that are not UTF-8) is an error of the text;
// one that is not there is passed over, as when a file is opened: its path may still
// be being typed. A text that holds no section and no import is an error while the
// document held some (`had_items`): taken, it would leave the document empty. The
// error is the message shown to the user.
std::expected<edit_song::Song, std::string> parse_typed_source(std::string_view text,
                                                                const std::optional<std::filesystem::path>& base,
                                                                bool had_items = false);
inline constexpr std::string_view no_track_items =
    "This is not a track document: it holds no section and no import";

struct ParsedSource {
  std::uint64_t document = 0;  // the tab whose text it is
  std::string text;            // the text parsed
  std::expected<edit_song::Song, std::string> model;
};

class SourceParser {
 public:
  // Starts parsing the text; does nothing while a parse runs (`busy`), so a frame
  // never waits for one to end.
  void start(std::uint64_t document, std::string text, std::optional<std::filesystem::path> base, bool had_items);
  // The finished parse, once.
  std::optional<ParsedSource> poll() { return job_.poll(); }
  // True from `start` until its result has been polled.
  bool busy() const { return job_.busy(); }

 private:
  BackgroundJob<ParsedSource> job_;
};

}  // namespace tavrin
