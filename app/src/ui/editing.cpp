/*
 * Derives a widget id from what is being edited, and tells whether text input has the keyboard.
 * The id is chained from the document, the selection and the sheet's subject, so a change in any
 * of these leads to a different id, while the same state gives the same id again.
 */
#include "tavrin/ui/editing.hpp"

#include <imgui.h>

#include "kestrune/focus.hpp"
#include "tamsel/overloaded.hpp"

namespace tavrin::ui {

namespace {

// The index of the variant goes in first, so two kinds of selection with the same name or number
// still get different ids. Clips add layer, kind and index one after another, in the order they
// are stored. The last lambda takes the remaining kinds, which must have a name to compile.
uikit::WidgetId with_selection(uikit::WidgetId id, const Selection& selection) {
  id = id.with(static_cast<std::uint64_t>(selection.value.index()));
  return std::visit(tamsel::Overloaded{
                        [&](const Selection::None&) { return id; },
                        [&](const Selection::Track& track) { return id.with(std::uint64_t{track.layer}); },
                        [&](const Selection::Clips& clips) {
                          for (const auto& [layer, clip] : clips.clips) {
                            id = id.with(std::uint64_t{layer})
                                     .with(static_cast<std::uint64_t>(clip.kind))
                                     .with(std::uint64_t{clip.index});
                          }
                          return id;
                        },
                        [&](const auto& named) { return id.with(named.name); },
                    },
                    selection.value);
}

// Follows the same scheme: the whole song adds only its variant index, a motif its name, and an
// instance its layer and then its number.
uikit::WidgetId with_subject(uikit::WidgetId id, const SheetSubject& subject) {
  id = id.with(static_cast<std::uint64_t>(subject.value.index()));
  return std::visit(tamsel::Overloaded{
                        [&](const SheetSubject::Song&) { return id; },
                        [&](const SheetSubject::Motif& motif) { return id.with(motif.name); },
                        [&](const SheetSubject::Instance& instance) {
                          return id.with(std::uint64_t{instance.layer}).with(std::uint64_t{instance.instance});
                        },
                    },
                    subject.value);
}

}  // namespace

uikit::WidgetId editing_id(const App& app) {
  // The song name is part of the id, so renaming the song changes it even within the same
  // document.
  const uikit::WidgetId document = uikit::WidgetId::of("editing").with(app.active_document_id).with(app.model().song_name);
  return with_subject(with_selection(document, app.selection), app.active_sheet_subject);
}

// Text can be typed into Dear ImGui's own fields or into a kestrune one, so either is enough.
bool text_has_focus() { return ImGui::GetIO().WantTextInput || kestrune::focus::any(); }

}  // namespace tavrin::ui
