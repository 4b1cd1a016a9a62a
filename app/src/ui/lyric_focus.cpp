/*
 * Keeps one record in the UI context's memory: whether the lyric field had focus when last drawn,
 * and a one-shot request to focus it.
 */
#include "tavrin/ui/lyric_focus.hpp"

#include <cstdint>
#include <utility>

#include "uikit/context.hpp"

namespace tavrin::ui::lyric_focus {

namespace {

struct FocusRecord {
  bool focused = false;
  std::uint64_t drawn_frame = 0;
  bool requested = false;
};

FocusRecord& record() { return uikit::current().memory().get_or_insert(id(), FocusRecord{}); }

}  // namespace

uikit::WidgetId id() { return uikit::WidgetId::of(field_id); }

void request() { record().requested = true; }

bool take_request() { return std::exchange(record().requested, false); }

void note(bool has_focus) {
  FocusRecord& r = record();
  r.focused = has_focus;
  r.drawn_frame = uikit::current().frame_number();
}

bool held() {
  const FocusRecord& r = record();
  // A field noted in frame 10 counts as held in frames 10 and 11, but no longer in 12.
  return r.focused && r.drawn_frame + 1 >= uikit::current().frame_number();
}

}  // namespace tavrin::ui::lyric_focus
