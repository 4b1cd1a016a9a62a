#include "tavrin/app/unique_name.hpp"

#include "tavrin/edit/names.hpp"

namespace tavrin {

std::string unique_name(std::string_view base, const std::function<bool(const std::string&)>& is_taken) {
  return editing::numbered_name(base, " ", 1, base, is_taken);
}

}  // namespace tavrin
