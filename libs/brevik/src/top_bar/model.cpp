/*
 * Turns a path's native text into valid UTF-8 for display.
 */
#include "brevik/top_bar/model.hpp"

#include "tamsel/unicode.hpp"

namespace brevik::top_bar {

std::string display(const std::filesystem::path& path) { return tamsel::to_valid_utf8(path.native()); }

}  // namespace brevik::top_bar
