/*
 * Applies one operation to all the section lists of a track by way of visit_lists, which pairs
 * each list with its heading. To bring in another document, qualify_collisions must run before
 * merge_first_wins, since the merge moves the other document's lists away.
 */
#include "ostrel/track/multisong/sections.hpp"

#include <utility>

namespace ostrel::track::multisong {

std::expected<bool, quillet::ParseError> TrackSections::try_parse_into(std::string_view title,
                                                                       const quillet::TextLines& lines,
                                                                       std::span<const quillet::Instance> instances) {
  // Stays false when no list has this heading, which tells the caller the section was not taken; a
  // failed read gives an error instead.
  std::expected<bool, quillet::ParseError> taken = false;
  visit_lists([&](auto member, std::string_view heading) {
    if (heading != title) return;
    if (auto read = (this->*member).take_section(lines, instances); !read) {
      taken = std::unexpected(std::move(read.error()));
    } else {
      taken = true;
    }
  });
  return taken;
}

void TrackSections::set_origin(const std::filesystem::path& path) {
  visit_lists([&](auto member, std::string_view) { (this->*member).set_origin(path); });
}

void TrackSections::qualify_collisions(TrackSections& incoming, std::string_view alias) const {
  quillet::RenameMap renames;
  // Renames from all lists are gathered before one is applied, because a song can refer to layers,
  // motifs and sounds held in other lists.
  visit_lists([&](auto member, std::string_view) { renames.merge((incoming.*member).collisions(this->*member, alias)); });
  if (renames.empty()) return;
  visit_lists([&](auto member, std::string_view) { (incoming.*member).apply_renames(renames); });
}

void TrackSections::merge_first_wins(TrackSections&& other) {
  visit_lists([&](auto member, std::string_view) { (this->*member).merge_first_wins(std::move(other.*member)); });
}

void TrackSections::serialize(std::string& out) const {
  visit_lists([&](auto member, std::string_view heading) { (this->*member).serialize(heading, out); });
}

}  // namespace ostrel::track::multisong
