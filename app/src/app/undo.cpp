#include "tavrin/app/app.hpp"

namespace tavrin {

Snapshot App::snapshot() const { return snapshot(kept_source_text()); }

Snapshot App::snapshot(tamsel::SharedText text) const {
  const bool text_is_the_models = !source_draft;
  return {selection, kept_model(), std::move(text), recorded_position(), text_is_the_models};
}

// The kept form of the live model when one is at hand (the one the last edit let
// through shares every layer it did not change), else one sharing with the current
// entry the layers the live model holds as they were there.
KeptModel App::kept_model() const {
  const KeptModel* live = kept_live_model();
  return live ? *live : KeptModel(model(), &history.current().model);
}

void App::begin_undo_frame() {
  if (undo_frame) return;
  undo_frame = snapshot();
  undo_frame_had_draft_ = source_draft.has_value();
  undo_frame_changes_ = doc.changes();
}

void App::commit_undo_frame(bool defer) {
  if (defer) return;
  if (source_draft && source_error) return;
  if (!undo_frame) return;
  // Nothing changed, told without writing the model out as text or looking at it
  // (every change of the model is published, which the document counts; the common
  // frame of a large document): the frame stays open as the state before the next
  // change, with the selection and position of now.
  if (!source_draft && !undo_frame_had_draft_ && doc.changes() == undo_frame_changes_) {
    undo_frame->selection = selection;
    undo_frame->position = recorded_position();
    return;
  }
  Snapshot frame = std::move(*undo_frame);
  undo_frame.reset();
  tamsel::SharedText text = kept_source_text();
  if (text == frame.text) return;
  // Only the writing changed, as when a typed text that parsed is taken back or
  // written out as the document's own text: an undo step there would undo nothing.
  if (history.current().model == model()) {
    history.amend(snapshot(std::move(text)));
    return;
  }
  if (history.current().text != frame.text) history.checkpoint(std::move(frame));
  history.checkpoint(snapshot(std::move(text)));
}

void App::close_undo_frame() {
  commit_undo_frame(false);
  begin_undo_frame();
}

void App::apply_snapshot(const Snapshot& restored) {
  model() = restored.model.song();
  doc.document.modified = true;
  source_draft.reset();
  if (restored.text_is_the_models) {
    doc.publish_changes_as(restored.text);
  } else {
    doc.publish_changes();
  }
  selection = restored.selection;
  source_error.reset();
  // As after any other edit, the transport goes on as it was: a playing song plays
  // on and a paused one resumes with the restored song; only the cursor of a stopped
  // transport goes back to where the restored state had it.
  song_changed = true;
  if (!play_started) {
    play_position = restored.position;
    play_start_position = restored.position;
  }
  forget_model_indexes();
}

namespace {

// After undo or redo: the document is clean exactly when the cursor is back on the
// saved entry.
void follow_saved_marker(const UndoHistory& history, LiveDocument& doc) {
  if (!history.saved()) {
    doc.document.modified = true;
    return;
  }
  const bool at_saved = history.at_saved();
  doc.document.modified = !at_saved;
  if (at_saved) doc.document.history.mark_saved();
}

}  // namespace

void App::undo() {
  close_undo_frame();
  if (history.step_back()) {
    apply_snapshot(Snapshot(history.current()));
    note_history_holds_live();
    follow_saved_marker(history, doc);
  }
  undo_frame.reset();
}

void App::redo() {
  close_undo_frame();
  if (history.step_forward()) {
    apply_snapshot(Snapshot(history.current()));
    note_history_holds_live();
    follow_saved_marker(history, doc);
  }
  undo_frame.reset();
}

void App::clear_history() {
  history.reset(snapshot());
  drop_document_caches();
}

const KeptModel* App::kept_live_model() const {
  if (const KeptModel* passed = read_back.last_passed(active_document_id, doc.changes())) return passed;
  if (history_holds_live_ == std::pair{active_document_id, doc.changes()}) return &history.current().model;
  return nullptr;
}

void App::drop_document_caches() {
  note_history_holds_live();
  undo_frame.reset();
  audio_cache.clear();
  audio_failures.clear();
  forget_model_indexes();
}

}  // namespace tavrin
