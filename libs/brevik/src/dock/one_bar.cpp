/*
 * Lists the tab ids for positions `first` up to, but not including, `end`, skipping documents with
 * `import` set, so the result can be shorter than the range.
 */
#include "brevik/dock/one_bar.hpp"

namespace brevik::dock {

std::vector<std::uint64_t> shown_documents(std::span<const OpenDocument> documents, std::size_t first,
                                           std::size_t end, std::size_t live_index, std::uint64_t live_id) {
  std::vector<std::uint64_t> ids;
  for (std::size_t index = first; index < end; ++index) {
    // Tested first, so the live position gives `live_id` even past the last document.
    if (index == live_index) {
      ids.push_back(live_id);
    } else if (index >= documents.size()) {
      ids.push_back(0);
    } else if (!documents[index].import) {
      ids.push_back(documents[index].id);
    }
  }
  return ids;
}

}  // namespace brevik::dock
