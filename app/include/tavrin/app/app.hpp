#pragma once
// The editor's whole state. The window runner owns it and hands it to the frame,
// which hands it to every view and operation; background work never touches it.
// The live document tab's working state lives in the fields below; the other tabs
// are parked in `documents`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brevik/accent/theme.hpp"
#include "brevik/browser/browser.hpp"
#include "brevik/browser/delete_question.hpp"
#include "brevik/dock/dock.hpp"
#include "brevik/window.hpp"
#include "kestrune/text_editor.hpp"
#include "morvane/store.hpp"
#include "ostrel/playback/sink.hpp"
#include "ostrel/system.hpp"
#include "ostrel/synth/voice.hpp"
#include "ostrel/track/player/song_player.hpp"
#include "tavrin/app/audio_loader.hpp"
#include "tavrin/app/background_job.hpp"
#include "tavrin/app/document_state.hpp"
#include "tavrin/app/prepared_tab.hpp"
#include "tavrin/app/read_back_guard.hpp"
#include "tavrin/app/records.hpp"
#include "tavrin/app/sheet_gestures.hpp"
#include "tavrin/app/source_parse.hpp"
#include "tavrin/app/transport.hpp"
#include "tavrin/banks.hpp"
#include "tavrin/edit/curves.hpp"
#include "tavrin/edit/sheet_ops.hpp"
#include "tavrin/edit/snapshots.hpp"
#include "tavrin/hum/extend_curve.hpp"
#include "tavrin/hum/hum_stream.hpp"
#include "tavrin/imports/usage.hpp"
#include "tavrin/input/live_records.hpp"
#include "tavrin/input/piano_keys.hpp"
#include "tavrin/io/file_dialog.hpp"
#include "tavrin/io/files_handle.hpp"
#include "tavrin/panels/tab_bars.hpp"
#include "tavrin/panels/default_layout.hpp"
#include "tavrin/settings/catalog.hpp"
#include "tavrin/settings/catalog_scan.hpp"
#include "tavrin/settings/settings.hpp"
#include "tavrin/window_frame.hpp"

namespace tavrin {

namespace ui::sheet {
class NoteCache;
class KeptSheetFacts;
}

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// A confirmation of unsaved work. It names its document by the tab's id, never by
// its place among the tabs, which changes when another tab closes.
struct PendingConfirm {
  enum class Kind { Reload, Quit, CloseTab };
  Kind kind = Kind::Quit;
  std::uint64_t document = 0;  // the tab the question is about

  bool operator==(const PendingConfirm&) const = default;
};

// A file dialog that is open, and what its answer is for. The answers of the file
// exchange commands (exports, MIDI import, recordings) go to `io::answer_file_task`.
struct OpenDialog {
  enum class Purpose { Open, SaveAs, FileTask };
  io::FileDialog process;
  Purpose purpose = Purpose::Open;
};

// A zoom the sheet applies on its next frame, anchored at a point of the window or
// at the sheet's centre.
struct ZoomRequest {
  float factor = 1.0f;
  std::optional<std::pair<float, float>> anchor;  // none: centred
};

// How a sheet shows its subject; each subject keeps its own.
struct SheetView {
  std::optional<ZoomRequest> pending_zoom;
  std::pair<float, float> scroll{0.0f, 0.0f};  // pixels
  float px_per_beat = 60.0f;
  float px_per_semitone = 8.0f;
  bool scroll_to_playhead = false;
  bool fit_request = true;
  std::optional<float> fit_beat_width;
};

// Tab or Shift+Tab pressed in the lyric field this frame.
enum class LyricTab { None, Forward, Backward };

// The eight library tabs, in their order.
using LibraryTab = panels::LibraryTab;

// The kinds of library item a pack holds.
enum class Pack { Sounds, Waves, Motifs, Tunings, Scales };

class App {
 public:
  // Reads the settings (the status line tells what of their file could not be read)
  // and the recent list, starts the catalogue scan; one untitled tab.
  App();
  // Without the user's settings, catalogue and recent list: for tests and tools.
  struct Bare {};
  explicit App(Bare);

  // Live document.
  LiveDocument doc = untitled_document();
  std::optional<std::string> source_draft;
  std::optional<std::string> source_error;
  bool is_import = false;
  std::optional<ConflictKind> conflict;

  // Tabs, store and files.
  std::vector<DocumentState> documents = std::vector<DocumentState>(1);
  std::size_t active_document = 0;
  std::uint64_t active_document_id = 0;
  std::uint64_t next_document_id = 0;
  morvane::store::DocumentStore store;
  std::vector<std::filesystem::path> recent;
  // Decoded audio files, keyed by their absolute path: two documents that name
  // `kick.wav` in different folders name two files.
  std::map<std::filesystem::path, CachedAudio> audio_cache;
  std::map<std::filesystem::path, FailedAudio> audio_failures;
  std::optional<std::filesystem::path> dialog_dir;
  std::optional<std::pair<std::filesystem::path, std::string>> pending_upgrade;
  std::optional<PendingConfirm> pending_confirm;
  std::optional<OpenDialog> file_dialog;
  // A Save answer of the confirmation waits for a save dialog; it goes on after it.
  bool confirm_waits_for_dialog = false;

  // Undo.
  UndoHistory history = fresh_history();
  std::optional<Snapshot> undo_frame;
  ReadBackGuard read_back;

  // Selection and editing state.
  Selection selection;
  std::set<std::pair<std::size_t, std::size_t>> sheet_selection;
  std::set<std::size_t> selected_tracks;
  std::size_t focused_track = 0;
  std::vector<std::pair<std::size_t, ClipContent>> clipboard;
  std::optional<std::string> chosen_sound;
  std::optional<std::string> motif_subject;
  std::optional<std::pair<std::size_t, std::size_t>> instance_subject;
  std::optional<PendingTuning> pending_tuning;
  LibraryTab library_tab = LibraryTab::Sounds;
  LyricTab lyric_tab = LyricTab::None;

  // Sheet view state.
  SheetSubject sheet_subject;
  SheetSubject view_subject;
  float px_per_beat = 60.0f;
  float px_per_semitone = 8.0f;
  bool scroll_to_playhead = false;
  bool fit_request = true;
  // The beat width the next fit keeps instead of fitting the length: a sheet opened
  // from another keeps that sheet's grid, so a beat looks as wide in both.
  std::optional<float> fit_beat_width;
  std::optional<ZoomRequest> pending_zoom;
  // The song toolbar's toggles: each layer in its own band, the volume lane.
  bool layer_rows = false;
  bool volume_lane = false;
  // The subtitle showing at the play position drawn over the sheet.
  bool subtitle_overlay = false;
  // The motif whose library tile or chip the pointer is over; the tick clears it.
  std::optional<std::string> hovered_motif;

  // Transport.
  std::function<Instant()> clock = [] { return Clock::now(); };
  std::optional<Instant> play_started;
  // The document playback started in, and the song of it the view last followed.
  std::uint64_t playing_document_id = 0;
  std::optional<std::string> followed_song;
  float play_position = 0.0f;
  float play_start_position = 0.0f;
  std::optional<std::pair<float, float>> loop_region;
  bool loop_playback = false;
  float master_volume = 0.5f;
  float snap = 0.25f;
  std::optional<std::string> play_error;
  bool song_changed = false;
  std::map<std::string, float> param_values;
  float fade_seconds = 1.0f;

  // Status, window and dialogs.
  std::optional<std::string> status;
  std::optional<std::pair<std::string, Instant>> status_seen;
  std::optional<std::string> last_title;
  // The docked layout is drawn this frame: the editor's window sets it every frame;
  // the single-panel layout clears it.
  bool docked = false;
  // The single-panel layout's "Keyboard shortcuts" window is open (F1 or Ctrl+H).
  bool shortcuts_shown = false;
  brevik::window::Quitting quitting;

  // The window's three docks (the open documents, the live document's songs, the
  // current song's panels), the panel a view asks to have shown, the subject of the
  // sheet panel clicked last, and the shell's colours.
  std::optional<brevik::dock::Dock<std::uint64_t>> document_dock = panels::document_bar({});
  std::optional<brevik::dock::Dock<panels::SongTab>> song_dock = panels::song_bar({});
  std::optional<brevik::dock::Dock<panels::PanelKind>> panel_dock = panels::default_dock_layout();
  std::optional<panels::PanelKind> pending_panel_focus;
  SheetSubject active_sheet_subject;
  brevik::accent::AccentSettings accent;

  // The sound names of the instrument banks the Sounds tab has shown.
  banks::BankNames bank_names;

  // Settings and catalogue; the settings as the file holds them; the catalogue shown
  // stays until a new scan has ended.
  settings::Settings settings;
  settings::Settings saved_settings;
  std::vector<settings::CatalogEntry> catalog;
  // Writes the settings (with the look of `accent`) when they differ from the file's,
  // once the drag that changes them has ended.
  void save_changed_settings(bool drag_under_way);
  settings::CatalogScan catalog_scan;
  // The browse panel's folder browser and the deletion it asked for, waiting for
  // the user's answer.
  brevik::browser::Browser browser;
  struct PendingDeletion {
    std::filesystem::path path;
    brevik::browser::DeleteQuestion question;  // asked once, when the browser asked for the deletion
  };
  std::optional<PendingDeletion> pending_deletion;

  // The source view's editor; the parse of its typed text, started once typing
  // pauses or the editor lets go of the keys; when the text was last typed into; and
  // the document and text of the last parse taken.
  kestrune::TextEditor text_editor;
  SourceParser source_parser;
  std::optional<Instant> source_typed_at;
  std::optional<std::pair<std::uint64_t, std::string>> source_parsed;

  // Exports, MIDI import, microphone takes, dropped files and downloads: what they
  // keep between frames.
  io::FilesHandle files = io::make_files_state();

  // The model of the live document.
  edit_song::Song& model() { return doc.document.content; }
  const edit_song::Song& model() const { return doc.document.content; }
  void set_status(std::string text) { status = std::move(text); }

  // The commit that ends every edit of the model: drops the draft, marks the
  // document modified, publishes its text, clears the source error and notes that
  // the song changed under the player. An edit whose text would not read back to the
  // same text is refused instead: the model goes back to what it was before the
  // edit, the status tells why (the refusal's text), and false is returned.
  bool reserialize(std::string_view refusal = unreadable_edit);
  static constexpr std::string_view unreadable_edit = "A song file cannot hold that change, so nothing changed";

  // Whether the live document differs from its file.
  bool live_has_unsaved_changes() const { return doc.document.has_unsaved_changes(); }
  // The window title: "{file or untitled}{ * while unsaved} — Tavrin".
  std::string window_title() const;
  // Clears the status 8 s after its text first appeared; the same text set again
  // does not restart the time, another does.
  void expire_status(Instant now);
  // How long the status seen by `expire_status` has left; none without one.
  std::optional<Clock::duration> status_time_left(Instant now) const;

  // Tabs.
  void open_document(DocumentState state);
  void close_document(std::size_t index);
  void activate_document(std::size_t index);
  DocumentState take_live();
  void put_live(DocumentState state);
  std::optional<std::size_t> find_document(const std::filesystem::path& path) const;
  std::string document_title(std::size_t index) const;
  std::uint64_t document_id_at(std::size_t index) const;
  std::optional<std::size_t> index_of_document(std::uint64_t id) const;
  bool document_is_import(std::size_t index) const;
  bool document_has_unsaved_changes(std::size_t index) const;
  std::optional<std::filesystem::path> document_path(std::size_t index) const;
  bool any_modified() const;

  // The live document against its file and other tabs.
  PollOutcome handle_version_check() { return poll_shared(doc); }
  void discard_live();
  bool handle_reload();
  void keep_our_version();
  bool take_their_version();
  bool merge_their_version();
  std::filesystem::path handle_dialog_directory() const { return doc.document.dialog_directory(); }

  // Puts the path first in the recent-files list and reads the list again.
  void remember_recent(const std::filesystem::path& path);

  // Saving.
  std::expected<morvane::SaveReport, morvane::SaveError> handle_save();
  std::expected<morvane::SaveReport, morvane::SaveError> handle_save_as(const std::filesystem::path& path);

  // Undo.
  Snapshot snapshot() const;
  // The state of now with its text, already written out by the caller.
  Snapshot snapshot(tamsel::SharedText text) const;
  void begin_undo_frame();
  void commit_undo_frame(bool defer);
  // Makes what changed since the open frame began a step now, even while its commit
  // waits (for a drag or a click that may turn into a double click), and opens the
  // next frame: before an undo, a redo or a save, which must see that change.
  void close_undo_frame();
  void undo();
  void redo();
  void apply_snapshot(const Snapshot& snapshot);
  void clear_history();
  // What belonged to the document shown before: the open undo frame, the decoded
  // audio and every index into its model. A tab that comes with its own history
  // starts from it.
  void drop_document_caches();
  // The live model in the undo history's form, when one is known to hold it: what
  // the last edit let through, or the history's state it was opened, cleared or
  // restored as; none after other changes (a parse of typed text, a reload).
  const KeptModel* kept_live_model() const;
  // The live model in that form: the known one, else one sharing with the history's
  // current state every layer it holds as it was there. Cheap to copy, and safe to
  // read from another thread.
  KeptModel kept_model() const;

  // Source text.
  std::string source_text() const;
  // The same to keep, as the undo history does: the published text is shared, not copied.
  tamsel::SharedText kept_source_text() const;
  void set_source_draft(std::string text);
  void parse_source(bool keep_draft);
  void reparse() { parse_source(false); }
  void reparse_draft() { parse_source(true); }
  // Drops the pending text once it has parsed without an error, so the document's
  // own text is shown again.
  void accept_source_draft();
  void discard_source_draft();
  // The live document's text as last published, the document's own: written out
  // again only when the document counts another change (every change of the model
  // is published), so that showing it costs nothing per frame.
  const std::string& published_text() const;
  // The pending text was just typed into: the document is marked modified, and the
  // text's parse waits until typing pauses.
  void source_typed();
  // True while the pending text has not been parsed yet.
  bool source_parse_pending() const;
  // The frame's step of the typed text: takes a parse that has ended, when its text
  // is still the pending one, and starts the next one once typing has paused for
  // `source_pause` or the editor does not hold the keys. True while one is due or
  // running.
  bool advance_source_parse(bool editor_focused);
  // Parses a pending text that waits, now (before the document is saved).
  void settle_source_draft();
  static constexpr auto source_pause = std::chrono::milliseconds(150);
  void sync_source_text();
  std::string load_status(std::string_view name) const;
  std::vector<std::string> missing_sounds() const;

  // Selection.
  void clamp_selection();

  // Sheet zoom. Several requests before the sheet's next frame compound; the last
  // anchor wins.
  void request_zoom(float factor, std::optional<std::pair<float, float>> anchor);
  void zoom_by(float factor);
  // Rewrites one wheel event before the toolkit sees it: Ctrl turns it into a zoom
  // request (false: the event is taken out), Shift swaps its axes so a plain wheel
  // scrolls sideways where the toolkit would want Shift.
  bool raw_wheel(WheelEvent& wheel, std::optional<std::pair<float, float>> pointer);

  // Songs.
  void switch_song(const std::string& name);
  void add_song();
  void remove_song(const std::string& name);
  void open_imported_song(const std::string& name);
  std::string pack_track(Pack kind) const;

  // Sheet subjects, note edits, selections, clips, curves and tuning changes. Rows
  // are layers of the current song, `sheet_ops::instance_row` or `motif_row`; what
  // is out of range is ignored. Setters marked "caller commits" leave the commit to
  // the view that drags; the others end in `reserialize` themselves.
  std::map<SheetSubject, SheetView> sheet_views;  // subjects not current now
  std::pair<float, float> sheet_scroll{0.0f, 0.0f};
  std::uint64_t syllable_counter = 0;
  // The sheet's pointer gestures, and how many times the model was replaced under
  // them (undo, redo, a parse, a reload, another tab).
  SheetGestures sheet_gestures;
  std::uint64_t model_generation = 0;
  // The notes the sheet collected, kept by the sheet for the frames after while what
  // they are made of stays as it was.
  std::shared_ptr<ui::sheet::NoteCache> sheet_notes;
  // How the sheet collects the notes of a tab where the tab is made, set by the sheet;
  // without it the sheet collects them on the tab's first frame.
  TabSheet tab_sheet;
  SheetOfTab sheet_of_tab() const { return {tab_sheet, layer_rows}; }
  // The song's length and pitches as the sheet lays it out, kept likewise.
  std::shared_ptr<ui::sheet::KeptSheetFacts> sheet_facts;
  GestureModel gesture_model() const { return {active_document_id, model().song_name, model_generation}; }
  SheetSubject enter_subject(const SheetSubject& subject);
  bool focus_object(std::string_view kind, const std::string& name);
  ostrel::song::Note* motif_note_mut(std::size_t note);
  std::optional<sheet_ops::InstanceEdit> instance_edit(std::size_t note);
  std::optional<sheet_ops::NoteFields> sheet_note_fields(std::size_t row, std::size_t note) const;
  std::optional<sheet_ops::NoteFields> instance_note_fields(std::size_t note) const;
  std::optional<std::pair<std::size_t, std::size_t>> sheet_add_note(float pitch, float start, float duration);
  void sheet_set_duration(std::size_t row, std::size_t note, float duration);  // caller commits
  void sheet_move_note_start(std::size_t row, std::size_t note, float pitch, float start);
  void sheet_move_note_end(std::size_t row, std::size_t note, float end_pitch, float length);
  // The same two moves for a drag, which commits once per frame: caller commits.
  void sheet_shift_note_start(std::size_t row, std::size_t note, float pitch, float start);
  void sheet_shift_note_end(std::size_t row, std::size_t note, float end_pitch, float length);
  void sheet_set_pitch(std::size_t row, std::size_t note, float pitch);    // caller commits
  void sheet_set_start(std::size_t row, std::size_t note, float start);    // caller commits
  void sheet_set_volume(std::size_t row, std::size_t note, float volume);  // caller commits
  // (beat, pitch) points; caller commits.
  void sheet_set_trajectory(std::size_t row, std::size_t note, const std::vector<std::pair<float, float>>& points);
  void sheet_adjust_volume(float change);  // caller commits
  void mirror_sheet_selection();
  void select_all_notes();
  void select_track_notes(std::size_t layer);
  void select_notes_by_sound(const std::string& sound);
  bool select_adjacent_note(bool forward);
  void sheet_nudge_selection(float pitch_change, float beat_change);
  std::pair<std::size_t, std::size_t> sheet_duplicate_selection(std::size_t row, std::size_t note);
  void sheet_delete_selection();
  void quantize_selection();
  void loop_region_from_selection();
  void delete_clip(std::size_t layer, ClipRef clip);
  void move_clip_between_tracks(std::size_t layer, ClipRef clip, std::size_t target);
  void add_clip(std::size_t layer, float start);
  void copy_selected_clips();
  void paste_clips();
  void duplicate_selected_clips();
  void select_new_clips(const std::set<LayerClip>& clips);
  std::optional<std::vector<curves::WavePoint>> curve_points(std::size_t row, std::size_t note,
                                                             sheet_ops::CurveKind kind) const;
  void set_curve_points(std::size_t row, std::size_t note, sheet_ops::CurveKind kind,
                        std::vector<curves::WavePoint> points);  // caller commits
  std::optional<std::pair<float, float>> sheet_curve_point(std::size_t row, std::size_t note, std::size_t point,
                                                           sheet_ops::CurveKind kind) const;
  void sheet_set_curve_point(std::size_t row, std::size_t note, std::size_t point, float x, float y,
                             sheet_ops::CurveKind kind);
  void sheet_drag_curve_point(std::size_t row, std::size_t note, std::size_t point, float x, float y,
                              sheet_ops::CurveKind kind);  // caller commits
  std::optional<std::size_t> sheet_insert_curve_point(std::size_t row, std::size_t note, float x, float y,
                                                      sheet_ops::CurveKind kind);
  void sheet_delete_curve_point(std::size_t row, std::size_t note, std::size_t point, sheet_ops::CurveKind kind);
  std::optional<curves::Fades> sheet_fades(std::size_t row, std::size_t note) const;
  void sheet_set_fades(std::size_t row, std::size_t note, curves::Fades fades);  // caller commits
  void sheet_set_glide(std::size_t row, std::size_t note, float glide);          // caller commits
  void request_layer_tuning(std::size_t layer, const std::optional<std::string>& tuning);
  void apply_tuning_change(std::size_t layer, const std::optional<std::string>& tuning, bool remap);
  std::size_t tuning_steps(const std::optional<std::string>& tuning) const;
  // The layer the pending tuning change is about, while the document, the song and
  // the layer (its place, name and tuning) are still those it was asked for; none
  // without a pending change or once they have changed.
  std::optional<std::size_t> pending_tuning_layer() const;

  // Edits of layers, library items, motifs, markers and the time line, imports and
  // mix snapshots. Each change ends in `reserialize`; refusals go to the status line,
  // what does not apply (an index out of range, an unknown name) is ignored.
  bool reject_name(const std::string& name, bool taken);
  void add_track();
  void rename_layer(const std::string& old_name, const std::string& new_name);
  void delete_track(std::size_t index);
  void delete_inactive_layer(std::size_t index);
  void attach_layer(std::size_t index);
  void detach_layer(std::size_t index);
  void reorder_track(std::size_t from, std::size_t to);
  std::vector<std::string> songs_using_layer(const std::string& name) const;
  void forget_layer_reference(const std::string& name);
  void add_sound();
  void add_wave();
  void add_scale();
  void add_tuning();
  void rename_sound(const std::string& old_name, const std::string& new_name);
  void rename_wave(const std::string& old_name, const std::string& new_name);
  void rename_scale(const std::string& old_name, const std::string& new_name);
  void rename_tuning(const std::string& old_name, const std::string& new_name);
  void duplicate_sound(const std::string& name);
  void delete_sound(const std::string& name);
  void delete_wave(const std::string& name);
  void delete_scale(const std::string& name);
  void delete_tuning(const std::string& name);
  void add_motif();
  void rename_motif(const std::string& old_name, const std::string& new_name);
  void delete_motif(const std::string& name);
  void add_motif_instance(std::size_t layer, float beat);
  void place_motif_instance(std::size_t layer, const std::string& motif, float beat, float transpose);
  float motif_drop_transpose(const std::string& motif, float pitch) const;
  void add_marker(float beat);
  void sort_markers();
  std::optional<std::string> marker_name_error(std::size_t index, std::string_view name) const;
  void insert_time(float beat, float beats);
  void remove_time(float beat, float beats);
  void scale_region(std::pair<float, float> region, float factor);
  void add_import(const std::string& path);
  void remove_import(std::size_t index);
  void set_import_alias(std::size_t index, const std::optional<std::string>& alias);
  // The Imports tab's usage rows as last worked out. Working them out parses the
  // document once per import and reads the imported files, so it runs off the frame,
  // one reading at a time, when the live document's text has changed since the last
  // one was asked for; the rows of the reading before stay meanwhile.
  const imports::UsageReading& import_usage();
  // Whether those rows are of the live document's text as it is now.
  bool import_usage_is_current();
  // The frame's step: takes a finished reading; true while one runs.
  bool poll_import_usage();
  std::vector<std::string> import_songs_with_subtitles(std::string_view path) const;
  std::vector<MixSnapshot> mix_snapshots() const;
  void set_mix_snapshots(const std::vector<MixSnapshot>& list);
  void apply_mix_snapshot(const MixSnapshot& snapshot);
  float current_param_value(const std::string& param) const;
  imports::UsageReading import_usage_rows;
  BackgroundJob<imports::UsageReading> import_usage_job;
  std::optional<std::pair<std::uint64_t, std::string>> import_usage_asked;  // document and text
  // The alias being typed into the Imports tab: the document, the import's path and
  // the text; kept until it is committed.
  struct AliasEdit {
    std::uint64_t document = 0;
    std::string path;
    std::string text;
  };
  std::optional<AliasEdit> alias_edit;

  // Audio files of samples, decoded once into `audio_cache`. Relative paths are
  // found from the base folder given (the current folder without one); the
  // queries that take a path text or a sound find them from the live document's
  // folder.
  // Decodes the file unless it is cached; a file that would not decode is left
  // out, and its text given, until it changes on disk.
  std::optional<std::string> load_audio_for_waveform(const std::filesystem::path& path,
                                                     const std::optional<std::filesystem::path>& base);
  // The same off the frame: the file is decoded on the loader's thread unless it is
  // cached, queued, or failed and unchanged; `poll_audio_loads` takes the results
  // into the cache and tells whether files are still being decoded.
  void preload_audio(const std::filesystem::path& path, const std::optional<std::filesystem::path>& base);
  bool poll_audio_loads();
  std::unique_ptr<AudioLoader> audio_loader;  // started by the first preload
  // The cached file's decoded audio, or none.
  const CachedAudio* cached_audio(const std::string& path_text) const;
  // Why the file would not decode when it last failed, or none.
  const FailedAudio* audio_failure(const std::string& path_text) const;
  // The cached file's length in beats at the current song's tempo, at least a
  // quarter beat; 1 beat when it is not cached.
  float audio_beats(const std::string& path_text) const;
  // The file the sound plays at the pitch: its zone chosen as the renderer
  // chooses it, the zone's own file or that of the sample it names.
  std::optional<std::string> sample_note_file(const std::string& sound, float pitch) const;
  // How many beats that file lasts played at the pitch (an octave up halves it),
  // at least 0.05; none when it is not cached.
  std::optional<float> sample_note_beats(const std::string& sound, float pitch) const;

  // Playback: the output device (absent when none opens: every play is silent), the
  // song player and the sink of the last stinger.
  std::optional<ostrel::system::SoundSystem> audio;
  ostrel::track::player::song_player::SongPlayer player;
  std::optional<ostrel::playback::Sink> stinger_player;
  std::vector<PendingStinger> pending_stingers;
  std::optional<PreparedStingers> prepared_stingers;
  BackgroundJob<PreparedStingers> stinger_preparation;
  std::optional<ParamFade> param_fade;
  // Plays the current song from the play position (held inside a loop region), or,
  // while the sheet edits a motif, that motif alone; a refusal lands in `play_error`.
  void start_playback();
  // Stops the song and the stingers; the cursor goes back to the loop start, else to
  // where playback last started.
  void stop_playback();
  void stop_to_start();
  // Space: start, pause, resume, or restart from the paused beat when the song changed.
  void toggle_play_pause();
  // The player's beat on the playing song's tempo curve; none while stopped.
  std::optional<float> current_play_beat() const;
  // A seek: restarts a running playback there and ends a paused one.
  void set_play_position(float beat);
  // The last beat the notes and motif placements of one layer, or of all, reach.
  float end_beat(std::optional<std::size_t> layer) const;
  float content_end_beat() const { return end_beat(std::nullopt); }
  std::optional<std::string> current_song_name() const;
  // Per layer of the song on screen, the levels it sounds at; (0, 0) for every layer
  // unless this document's song is the one playing.
  std::vector<ostrel::track::mixer::Levels> shown_layer_levels() const;
  // The loop region the mixer repeats: none while a motif plays alone.
  std::optional<std::pair<float, float>> playing_loop() const;
  // The frame's transport step, while playing: the player's update, following it to
  // another song, the loop region and the song's end.
  void follow_playback();
  // Shows the song the player moved to, in the document that plays.
  void follow_playing_song(const std::string& name);
  // Drops the selections, which name layers and notes of the song shown before.
  void clear_song_selection();
  // The folder the live document's relative sample paths resolve against.
  std::optional<std::filesystem::path> playback_origin() const;
  // The two ends of a start: the motif alone on a layer "audition", and handing a
  // program to the player, which sets `play_error` and `play_started`.
  void start_motif_alone(const std::string& motif);
  void start_program(ostrel::track::multisong::SongProgram program, float beat);
  // Stingers: played at once while stopped, else handed to the mixer, which starts
  // them at the frame of the next bar line. While the song plays every motif's
  // stinger is rendered ahead, off the frame, once for each state of the model; one
  // fired before that render is ready renders on its own and waits in
  // `pending_stingers` for the frame's `tick_stingers`, which moves it to the bar
  // line after if its own has passed meanwhile. `play_stinger` renders and plays one
  // now.
  void trigger_stinger(std::string motif);
  void play_stinger(const std::string& motif);
  void tick_stingers();
  // Takes the running song's jump at that index at once.
  void trigger_jump(std::size_t index);
  // Fades the params towards a mix snapshot over `fade_seconds`; the frame advances
  // the fade, which asks for another frame (true) until it reaches its values. By
  // name: the document's snapshot of that name, nothing when there is none.
  void apply_mix_snapshot(const std::string& name);
  bool advance_param_fade();
  // The first sound by name, or a new sine "default" when the model has none.
  std::string ensure_default_sound();
  // The chosen sound when the model has it, else the default one, which is chosen.
  std::string active_sound_name();
  // The play position as the undo history records it.
  float recorded_position() const { return play_position; }

  // Live input: auditions, the computer keyboard as a piano, notes recorded from
  // held keys, and humming into notes.
  bool recording = false;
  std::map<input::PianoKey, RecordingNote> recording_notes;
  std::map<input::PianoKey, ostrel::synth::VoiceHandle> piano_voices;
  std::optional<input::RecordingClock> recording_clock;
  std::int32_t piano_octave = 0;
  std::optional<HumStream> hum;
  std::optional<RecordingNote> hum_note;
  std::optional<std::int32_t> hum_pitch;
  std::optional<input::HumCandidate> hum_candidate;
  std::optional<Instant> hum_silence;
  std::vector<hum::CurvePoint> hum_glide;
  std::optional<input::Reveal> reveal;

  // One note of 0.7 s at once: sung (the text, else the next syllable) when the
  // sound has a voice, else synthesised. Silent for a sound the model lacks.
  void audition(const std::string& sound, float pitch, std::string_view text);
  // The sound inspector's preview: a note of the sound at A4 that lasts until its
  // attack has risen and its decay has fallen (0.7 s at least, 10 s at most), its
  // release following as after every note.
  void preview_sound(const std::string& sound);
  // An audition of the active sound with the next syllable.
  void piano_play(float pitch);
  // The voice through the sound system at the master volume; dropped without one.
  void play_preview(ostrel::synth::Voice voice);
  // A note of that many seconds at once, sung or synthesised as an audition is.
  void sound_note(const std::string& sound, float pitch, std::string_view text, float seconds);
  // The frame's piano keys: every release; the presses only without text focus.
  void handle_piano_keys(uikit::FrameInput& input, bool text_focus);
  void press_piano_key(input::PianoKey key, std::int32_t offset);
  void release_piano_key(input::PianoKey key);
  // Releases every held key, as when the window stops receiving key releases.
  void release_held_keys();
  // The octave shift moved by steps, within its range.
  void shift_piano_octave(std::int32_t steps);

  // Note recording from the piano keys; turning it off finishes the held notes.
  void toggle_recording();
  // Playing and not paused: the player's beat moves on its own.
  bool transport_running() const;
  // The play beat while playing, else the recording clock's beat, else the cursor.
  float recording_beat() const;
  float recording_minimum_duration() const;
  // The frame's growth of the held notes to the recording beat.
  void grow_recorded_notes();
  void finish_all_recorded_notes();

  // Humming into notes from the microphone.
  void toggle_hum();
  // The frame's humming step: the detector's answer for now, turned into notes.
  void hum_step();
  // One answer of the detector (a semitone from A4, or none) at an instant.
  void hum_heard(std::optional<double> semitone, Instant now);
  // Ends the hummed note.
  void hum_finish();

  // The focused, active and audible layers of the mixer and the sheet.
  void focus_track(std::size_t layer);
  bool track_active(std::size_t layer) const;
  bool track_audible(std::size_t layer) const;

 private:
  // Live input's helpers.
  const ostrel::song::Sound* active_sound() const;
  float frame_recording_beat();
  void start_recording_clock();
  bool still_written(const RecordingNote& note) const;
  // A note of the minimum length at the snapped recording beat, the clock started
  // when nothing plays; none when the sheet refuses it.
  std::optional<RecordingNote> add_live_note(float pitch);
  void record_piano_note(input::PianoKey key, std::int32_t pitch);
  void finish_live_note(const RecordingNote& note, float beat);
  void rest_cursor_at(float end);
  void hum_note_mode(std::optional<double> semitone, Instant now, float beat);
  void hum_glide_mode(std::optional<double> semitone, Instant now, float beat);
  void hum_confirm(std::int32_t semitone);
  // Whether the hummed note is no longer the one written; it is then forgotten.
  bool hum_note_lost(float beat);
  void hum_grow(float beat);
  void hum_silence_timer(Instant now);

  void reset_song_view();
  std::optional<std::filesystem::path> source_base() const;
  // A parsed text taken: the model replaced and published, the error cleared, the
  // selection clamped, playback stopped.
  void take_parsed_model(edit_song::Song parsed, bool keep_draft);
  void take_typed_parse(ParsedSource parsed);
  // Whether the open undo frame was taken while a source draft stood.
  bool undo_frame_had_draft_ = false;
  // The live document's count of published changes when the undo frame was taken.
  std::uint64_t undo_frame_changes_ = 0;
  // The document and its count of changes at which the history's current state was
  // the live model.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> history_holds_live_;
  void note_history_holds_live() { history_holds_live_.emplace(active_document_id, doc.changes()); }
  void forget_model_indexes();
  const KeptModel& model_before_the_edit() const;
  void reparse_imports();
  void forget_deleted_layer(const std::string& name);
};

// The file the model's sound plays at the pitch, as `App::sample_note_file` finds it.
std::optional<std::string> sample_note_file(const edit_song::Song& model, const std::string& sound, float pitch);

}  // namespace tavrin
