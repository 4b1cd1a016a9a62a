#pragma once
// What the song dock shows inside the active song's tab: the editor passes
// `panels::docked_body`, the panel dock.

#include <functional>

#include "brevik/rect.hpp"

namespace tavrin {
class App;
}

namespace tavrin::panels {

using Body = std::function<void(App&, const brevik::Rect&)>;

}  // namespace tavrin::panels
