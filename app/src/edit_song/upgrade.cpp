// Files older than format 0.20: two line rewrites the section reader needs first (a
// one-line meta description, a subtitles section without its song block), then the
// song format's own conversion of the parsed document.

#include <algorithm>
#include <deque>
#include <iterator>
#include <vector>

#include "ostrel/track/upgrade/pre_0_20.hpp"
#include "quillet/byte_order_mark.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/edit_song/upgrade_check.hpp"

namespace tavrin::edit_song {
namespace {

// The lines of the text as views into it (most files need no rewrite, and a large
// one is not copied line by line to find that out), and the lines the rewrites add.
struct Lines : std::vector<std::string_view> {
  std::deque<std::string> added;  // a deque keeps each added line where the views see it

  std::string_view add(std::string line) { return added.emplace_back(std::move(line)); }
};

// Line ends "\n" or "\r\n"; a final line end makes no empty last line.
Lines split_lines(std::string_view text) {
  Lines lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool is_heading(std::string_view line) { return line.starts_with("# "); }

std::string_view section_name(std::string_view heading) { return tamsel::trim(heading.substr(2)); }

// Moves the Meta section's "description ..." line into a "## Description" block
// before the heading that follows the section; true when it did. Only the
// section's own directive lines, before its first block, count: in a current file
// the text of the Description block may well begin with the word "description".
bool move_description(Lines& lines) {
  bool in_meta_directives = false;
  std::optional<std::string_view> description;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    if (is_heading(line)) {
      if (description) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), {"## Description", "", *description, ""});
        return true;
      }
      in_meta_directives = section_name(line) == "Meta";
    } else if (line.starts_with("## ")) {
      in_meta_directives = false;
    } else if (in_meta_directives && !description && line.starts_with("description ")) {
      description = tamsel::trim(line.substr(12));
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
      --index;
    }
  }
  if (!description) return false;
  lines.insert(lines.end(), {"## Description", "", *description, ""});
  return true;
}

// Gives the Subtitles section's first line a block of the song's name when it has
// none; true when it did.
bool add_subtitles_block(Lines& lines, std::string_view song_name) {
  bool in_subtitles = false;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    if (is_heading(line)) {
      in_subtitles = section_name(line) == "Subtitles";
      continue;
    }
    if (!in_subtitles || tamsel::is_blank(line)) continue;
    if (line.starts_with("## ")) return false;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), {lines.add("## " + std::string(song_name)), ""});
    return true;
  }
  return false;
}

std::string join_lines(const Lines& lines, bool final_line_end) {
  std::string text;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) text += '\n';
    text.append(lines[index]);
  }
  if (final_line_end) text += '\n';
  return text;
}

// Whether the text may need a rewrite: each looks for a heading of its own section,
// without which a large file is not split into lines at all.
bool may_need_rewrites(std::string_view text) {
  return text.find("Meta") != std::string_view::npos || text.find("Subtitles") != std::string_view::npos;
}

// The text as the section reader needs it; empty when it needs no rewrite. Told by
// the rewrites themselves, not by comparing texts: a current file with "\r\n" line
// ends would otherwise read as older.
std::string rewritten_for_reading(std::string_view text, std::string_view song_name) {
  if (!may_need_rewrites(text)) return {};
  Lines lines = split_lines(text);
  const bool described = move_description(lines);
  const bool titled = add_subtitles_block(lines, song_name);
  return described || titled ? join_lines(lines, text.ends_with('\n')) : std::string();
}

}  // namespace

std::expected<UpgradeCheck, ParseError> check_upgrade(std::string_view text, std::string_view song_name) {
  // The rewrites look for headings at the starts of lines, the first line's too.
  text = quillet::without_byte_order_mark(text);
  const std::string rewritten_text = rewritten_for_reading(text, song_name);
  const bool rewritten = !rewritten_text.empty();

  auto document = TrackDocument::parse_with(rewritten ? std::string_view(rewritten_text) : text, false);
  if (!document) return std::unexpected(std::move(document.error()));
  // The conversion leaves a current document as it was read.
  auto upgraded = ostrel::track::upgrade::upgrade_pre_0_20(*document, song_name);
  if (!upgraded) return std::unexpected(std::move(upgraded.error()));
  if (!rewritten && !*upgraded) return UpgradeCheck{std::nullopt, std::move(*document)};
  return UpgradeCheck{document->serialize(), {}};
}

std::expected<std::optional<std::string>, ParseError> upgraded_source(std::string_view text,
                                                                      std::string_view song_name) {
  auto checked = check_upgrade(text, song_name);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return std::move(checked->upgraded);
}

std::string upgrade_song_name(const std::filesystem::path& path) {
  const std::filesystem::path stem = path.stem();
  if (stem.empty()) return "song";
  return tamsel::to_valid_utf8(stem.native());
}

}  // namespace tavrin::edit_song
