/*
 * Replaces names that a rename map lists and leaves others alone. Each call looks up once, so with
 * a to b and b to c, the name a becomes b.
 */
#include "ostrel/track/format/rename.hpp"

namespace ostrel::track::format {

void rename(std::string& name, const RenameMap& renames) {
  if (renames.empty()) return;
  if (const auto found = renames.find(name); found != renames.end()) name = found->second;
}

void rename(std::optional<std::string>& name, const RenameMap& renames) {
  if (name) rename(*name, renames);
}

void rename(tamsel::SharedText& name, const RenameMap& renames, tamsel::TextPool& renamed) {
  if (const auto found = renames.find(name.str()); found != renames.end()) name = renamed.share(found->second);
}

}  // namespace ostrel::track::format
