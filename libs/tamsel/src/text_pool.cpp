/*
 * Looks a text up in the last answer, then in the map, and copies it only when both miss.
 */
#include "tamsel/text_pool.hpp"

#include <string>

namespace tamsel {

SharedText TextPool::share(std::string_view text) {
  if (text.empty()) return {};
  if (last_ == text) return last_;
  auto found = held_.find(text);
  if (found == held_.end()) {
    SharedText made{std::string(text)};
    // The key views the stored string, not the argument, whose bytes may go after the call.
    found = held_.emplace(std::string_view(made), made).first;
  }
  last_ = found->second;
  return last_;
}

}  // namespace tamsel
