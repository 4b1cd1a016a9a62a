/*
 * Tells whether facts derived from the model still hold: KeptSheetFacts::of keeps the song's
 * length and pitch range until the stamp taken with them no longer matches the app.
 */
#include "tavrin/ui/sheet/model_stamp.hpp"

#include "tavrin/app/app.hpp"
#include "tavrin/ui/sheet/bands.hpp"
#include "tavrin/ui/sheet/view.hpp"

namespace tavrin::ui::sheet {

// What is recorded here must also be compared in matches, or a change of it leaves old facts
// standing.
ModelStamp ModelStamp::of(const App& app) {
  return {app.active_document_id, app.doc.changes(),   app.model_generation,   app.model().song_name,
          app.doc.document.path,  app.motif_subject,   app.audio_cache.size()};
}

bool ModelStamp::matches(const App& app) const {
  return document == app.active_document_id && changes == app.doc.changes() && generation == app.model_generation &&
         song == app.model().song_name && path == app.doc.document.path && motif_subject == app.motif_subject &&
         decoded_samples == app.audio_cache.size();
}

const SheetFacts& KeptSheetFacts::of(const App& app) {
  if (stamp_ && stamp_->matches(app)) return facts_;
  stamp_ = ModelStamp::of(app);
  facts_ = {song_length(app), pitch_range(app.model())};
  // Counts how often the facts were worked out anew, not how often they were asked for.
  ++walks_;
  return facts_;
}

}  // namespace tavrin::ui::sheet
