/*
 * Keeps one keyboard focus record in the uikit memory, shared by all functions here. An owner must
 * call drawn in each frame to stay alive; a request waits until the requested widget is drawn.
 */
#include "kestrune/focus.hpp"

#include "uikit/context.hpp"

#include <cstdint>
#include <optional>

namespace kestrune::focus {

namespace {

struct FocusRecord {
  std::optional<uikit::WidgetId> owner;
  std::uint64_t seen_frame = 0;
  std::optional<uikit::WidgetId> requested;
};

FocusRecord& record() {
  return uikit::current().memory().get_or_insert(uikit::WidgetId::of("kestrune-keyboard-focus"), FocusRecord{});
}

// Allows one frame of age, so queries made before the owner is drawn still succeed: seen in frame
// 10, it is alive in 11 but not in 12.
bool alive(const FocusRecord& r) { return r.seen_frame + 1 >= uikit::current().frame_number(); }

}  // namespace

bool has(uikit::WidgetId id) {
  const FocusRecord& r = record();
  return r.owner == id && alive(r);
}

bool any() {
  const FocusRecord& r = record();
  return r.owner.has_value() && alive(r);
}

void take(uikit::WidgetId id) {
  FocusRecord& r = record();
  r.owner = id;
  r.seen_frame = uikit::current().frame_number();
}

void release(uikit::WidgetId id) {
  FocusRecord& r = record();
  if (r.owner == id) r.owner.reset();
}

void request(uikit::WidgetId id) { record().requested = id; }

void drawn(uikit::WidgetId id) {
  FocusRecord& r = record();
  if (r.requested == id) {
    r.requested.reset();
    take(id);
    return;
  }
  if (r.owner == id) {
    // An owner that skipped a frame loses focus instead of regaining it.
    if (alive(r)) r.seen_frame = uikit::current().frame_number();
    else r.owner.reset();
  }
}

}  // namespace kestrune::focus
