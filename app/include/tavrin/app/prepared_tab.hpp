#pragma once
// A document tab's state made ready away from the window's thread: the document
// built from what was read, once, and the undo history's first state sharing its
// model with the document's own history. The window's thread only binds it to its
// file's shared text and shows it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "morvane/store.hpp"
#include "tavrin/app/document_state.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin {

struct PreparedTab {
  morvane::Document<format::Track> document;
  Snapshot start;  // the undo history's first state: the document as it was read
  std::shared_ptr<ui::sheet::NoteCache> sheet_notes;  // collected with the tab when the sheet asked to
};

// What the sheet collects of a tab where the tab is made, showing layers stacked or not.
using TabSheet = std::function<std::shared_ptr<ui::sheet::NoteCache>(const PreparedTab&, bool stacked)>;

// The sheet's part of making a tab, done where the tab is made: the notes of its song
// collected as the sheet would show them on the tab's first frame.
struct SheetOfTab {
  TabSheet collect;  // none: the sheet collects them on that frame
  bool stacked = false;

  void operator()(PreparedTab& tab) const {
    if (collect) tab.sheet_notes = collect(tab, stacked);
  }
};

// The tab of a file's text loaded into `model`: the text is the document's base as
// it is, not written out again.
PreparedTab prepared_file_tab(edit_song::Song model, tamsel::SharedText text);
// An untitled tab holding the model, clean.
PreparedTab prepared_untitled_tab(edit_song::Song model);

// The state of an untitled prepared tab.
DocumentState untitled_state(PreparedTab prepared);
// The state of a file's prepared tab, watched and bound to the file's shared text;
// none when that text is no longer the one the tab was prepared from (another view
// published since), and the tab must be made from the shared text instead.
std::optional<DocumentState> file_state(PreparedTab prepared, const morvane::store::DocHandle& handle);

}  // namespace tavrin
