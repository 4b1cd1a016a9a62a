#pragma once
// Dresses one area in a colour domain: paints its background with the domain's tinted
// colour and points the widget colours of everything drawn inside it at the domain.
// The colours hold until the returned value ends, at the end of the area's drawing.

#include "brevik/accent/accent.hpp"
#include "brevik/rect.hpp"

namespace brevik::accent {

struct AreaColours {
  Rgba fill;              // window and panel fill, non-interactive backgrounds
  Rgba inactive;          // t blended 0.14 toward the filled colour
  Rgba hovered;           // 0.26, also for open widgets
  Rgba active;            // 0.36
  Rgba stroke;            // borders and links: the accent
  Rgba selection;         // the filled colour (selected items carry `text_on` of it)
};

AreaColours area_colours(int domain, float vividness, bool light);

class [[nodiscard]] Dressing {
 public:
  Dressing(const Rect& area, int domain, float vividness, bool light);
  ~Dressing();
  Dressing(const Dressing&) = delete;
  Dressing& operator=(const Dressing&) = delete;

 private:
  int colours_ = 0;
  int variables_ = 0;
};

inline Dressing apply(const Rect& area, int domain, float vividness, bool light) {
  return Dressing(area, domain, vividness, light);
}

}  // namespace brevik::accent
