/*
 * Keeps one Labels record in the context memory under a fixed id; reading it before it is set
 * gives the defaults.
 */
#include "brevik/labels.hpp"

#include "uikit/context.hpp"

namespace brevik::labels {

uikit::WidgetId slot() { return uikit::WidgetId::of("brevik::labels"); }

Labels labels() {
  const Labels* stored = uikit::current().memory().get<Labels>(slot());
  return stored != nullptr ? *stored : Labels{};
}

void set_labels(const Labels& record) { uikit::current().memory().set(slot(), record); }

}  // namespace brevik::labels
