/*
 * Opens song files into tabs. open_path reads on the calling thread, while start_open reads on
 * another and poll_opens shows what is done. Both give the reading to show_reading, which binds it
 * to the text shared in app.store and opens a tab, keeps an older file's conversion in
 * app.pending_upgrade for accept_upgrade or leave_upgrade, or returns a failure. If the store
 * holds another text than the one read, the reading is made again from the shared text. An opened
 * document also brings in the files it imports as tabs.
 */
#include "tavrin/io/open.hpp"

#include <algorithm>
#include <fstream>
#include <variant>

#include "morvane/read_file.hpp"
#include "morvane/write_atomic.hpp"
#include "quillet/import_paths.hpp"
#include "tamsel/unicode.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/prepared_tab.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/dialogs.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open_reading.hpp"

namespace tavrin::io {

namespace {

// One canonical form lets two spellings of a path find the same tab. A missing file keeps the
// given path, so that the read after this can report it.
std::filesystem::path canonical_or_given(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical;
}

// The first kind the song has decides, in the order tested here; a song with none of them shows
// Sounds.
LibraryTab library_tab_for(const edit_song::Song& model) {
  if (!model.layers.empty()) return LibraryTab::Sounds;
  if (!model.other_layers.empty()) return LibraryTab::Layers;
  if (!model.motifs.empty()) return LibraryTab::Motifs;
  return LibraryTab::Sounds;
}

// The file's text as another view published it, which the tab must be made from.
struct PublishedText {
  std::string text;
};

// The prepared tab bound to the file's shared text, or that text when it is not the
// one the tab was prepared from.
std::variant<DocumentState, PublishedText> bound_state(App& app, const std::filesystem::path& path,
                                                    PreparedTab prepared) {
  // The text read from disk is only offered here. Another view may have published a different text
  // for this path, and then the handle's text is the one to use.
  const morvane::store::DocHandle handle = app.store.open(path, prepared.document.base_text);
  if (std::optional<DocumentState> state = file_state(std::move(prepared), handle)) return std::move(*state);
  return PublishedText{handle.read()};
}

// The tab state of a file read as it is, through the document store; none when it
// does not open. Made here, on the window's thread: the imports a document opens
// beside it.
std::optional<DocumentState> state_read_here(App& app, const std::filesystem::path& path) {
  auto text = read_document_text(path);
  if (!text) return std::nullopt;
  OpenReading reading = reading_of_text(path, std::move(*text), OlderFiles::ReadAsTheyAre);
  // Nothing else writes the shared text meanwhile, so the second binding holds.
  for (int binding = 0; binding < 2; ++binding) {
    auto* prepared = std::get_if<PreparedTab>(&reading);
    if (prepared == nullptr) return std::nullopt;
    auto bound = bound_state(app, path, std::move(*prepared));
    if (auto* state = std::get_if<DocumentState>(&bound)) return std::move(*state);
    // The first binding can miss because the store held other text than the disk; this round
    // prepares the tab from that shared text.
    reading = reading_of_text(path, std::move(std::get<PublishedText>(bound).text), OlderFiles::ReadAsTheyAre);
  }
  return std::nullopt;
}

// True means the request is fully dealt with, so callers stop without reading the file.
bool switched_to_open_tab(App& app, const std::filesystem::path& path) {
  const auto open = app.find_document(path);
  if (!open) return false;
  app.activate_document(*open);
  app.remember_recent(path);
  app.set_status("Switched to " + display_path(path));
  return true;
}

void show_opened(App& app, const std::filesystem::path& path, DocumentState state) {
  // This comes first because the steps below work on the active tab, which is the new one from
  // here on.
  app.open_document(std::move(state));
  app.drop_document_caches();
  app.fit_request = true;
  app.library_tab = library_tab_for(app.model());
  app.remember_recent(path);
  app.set_status(app.load_status(display_path(path)));
  // Only the first tab of a batch is noted, and by its id: its index may have changed, or the tab
  // may be closed, by the time end_opening looks it up.
  if (app.files->show_first_opened && !app.files->first_opened) app.files->first_opened = app.active_document_id;
  std::set<std::filesystem::path> visited;
  // The set starts empty for each opened document and is shared by the whole recursion below it.
  open_imports_of(app, app.active_document, visited);
}

// What showing a reading came to: its failure when it has one, or the shared text the
// tab must be read from again.
using Shown = std::variant<std::optional<std::string>, PublishedText>;

Shown show_reading(App& app, const std::filesystem::path& path, OpenReading reading) {
  const std::string name = display_path(path);
  if (auto* failed = std::get_if<OpenFailure>(&reading)) return name + ": " + failed->reason;
  if (auto* older = std::get_if<OlderFormat>(&reading)) {
    app.set_status(name + " is from before 0.20 \u2014 convert it to open it");
    // This replaces a conversion still waiting for an answer, so only the latest one can be
    // accepted. Holding a file back is no failure, hence the nullopt.
    app.pending_upgrade.emplace(path, std::move(older->converted));
    return std::nullopt;
  }
  auto bound = bound_state(app, path, std::move(std::get<PreparedTab>(reading)));
  if (auto* shared = std::get_if<PublishedText>(&bound)) return std::move(*shared);
  show_opened(app, path, std::move(std::get<DocumentState>(bound)));
  return std::nullopt;
}

// Compares paths as start_open stored them, so the path passed in must have gone through
// canonical_or_given too.
bool is_opening(const App& app, const std::filesystem::path& path) {
  return std::ranges::any_of(app.files->opening, [&](const PendingOpen& open) { return open.path == path; });
}

// The reading started on its own thread, which makes the sheet's part of the tab too.
template <typename Work>
PendingOpen reading_started(const App& app, const std::filesystem::path& path, Work work) {
  PendingOpen open{path, {}};
  // sheet_of_tab is called here, before the thread starts. The thread itself gets the returned
  // function and the work, not the App.
  open.reading.start([work = std::move(work), sheet = app.sheet_of_tab()]() mutable {
    OpenReading reading = work();
    if (auto* tab = std::get_if<PreparedTab>(&reading)) sheet(*tab);
    return reading;
  });
  return open;
}

// Ends the opens under way once the last of them is shown.
void end_opening(App& app) {
  auto& files = *app.files;
  // Each exchange takes a value and clears it, so the next batch starts with nothing left over
  // from this one.
  report_open_failures(app, std::exchange(files.failures_while_opening, {}));
  const std::optional<std::uint64_t> first = std::exchange(files.first_opened, std::nullopt);
  if (std::exchange(files.show_first_opened, false) && first) {
    // Each opened tab became the active one in turn, so the last is in front now; this goes back
    // to the first.
    if (const auto index = app.index_of_document(*first)) app.activate_document(*index);
  }
  if (auto word = std::exchange(files.word_after_opening, std::nullopt)) {
    // The word is added to a status that is already there, such as the failure report above: "Open
    // failed: a.track: reason" and "Done" give "Open failed: a.track: reason. Done".
    app.set_status(app.status ? *app.status + ". " + *word : std::move(*word));
  }
}

}  // namespace

// Gives the file name alone. A path without one, such as "/songs/", or with a name that is not
// valid UTF-8 is shown whole, with bad bytes replaced.
std::string display_path(const std::filesystem::path& path) {
  const std::string name = path.filename().native();
  if (!name.empty() && tamsel::is_valid_utf8(name)) return name;
  return tamsel::to_valid_utf8(path.native());
}

std::expected<std::string, std::string> read_document_text(const std::filesystem::path& path) {
  auto bytes = morvane::read_file(path);
  if (!bytes) return std::unexpected(bytes.error().message());
  // A Standard MIDI File starts with its header chunk, whatever the file is called.
  if (bytes->starts_with("MThd")) return std::unexpected("a MIDI file \u2014 import it with File, Import MIDI\u2026");
  // Checked after the MIDI header, since a MIDI file would often fail here too and the user would
  // miss the hint to import it.
  if (const auto invalid = format::check_utf8(*bytes)) return std::unexpected("not valid UTF-8: " + invalid->message());
  return std::move(*bytes);
}

// Returns the failure's text. A nullopt also covers a file that was already open and an older one
// that now waits for conversion, so it does not prove that a new tab exists.
std::optional<std::string> open_path(App& app, const std::filesystem::path& given) {
  const std::filesystem::path path = canonical_or_given(given);
  if (switched_to_open_tab(app, path)) return std::nullopt;
  Shown shown = show_reading(app, path, read_for_opening(path, OlderFiles::HoldBack));
  if (auto* shared = std::get_if<PublishedText>(&shown)) {
    // The shared text is read as it is, so this second reading cannot end in another offer to
    // convert.
    shown = show_reading(app, path, reading_of_text(path, std::move(shared->text), OlderFiles::ReadAsTheyAre));
  }
  if (auto* failure = std::get_if<std::optional<std::string>>(&shown)) return std::move(*failure);
  return std::nullopt;
}

void load_path(App& app, const std::filesystem::path& path) {
  // The one failure is passed as a span of length 1, which borrows the string for the length of
  // the call.
  if (const auto failure = open_path(app, path)) report_open_failures(app, std::span(&*failure, 1));
}

void load_paths(App& app, std::span<const std::string> paths) {
  std::vector<std::string> failures;
  for (const std::string& path : paths) {
    // A failure does not stop the files after it. All are reported together, because a later
    // status would replace an earlier one.
    if (auto failure = open_path(app, path)) failures.push_back(std::move(*failure));
  }
  report_open_failures(app, failures);
}

void start_open(App& app, const std::filesystem::path& given) {
  const std::filesystem::path path = canonical_or_given(given);
  // A file still being read is not started again; otherwise one path would wait in the queue
  // twice.
  if (switched_to_open_tab(app, path) || is_opening(app, path)) return;
  app.files->opening.push_back(
      reading_started(app, path, [path] { return read_for_opening(path, OlderFiles::HoldBack); }));
  app.set_status("Opening " + display_path(path) + "\u2026");
}

void start_opening(App& app, std::span<const std::string> paths, std::optional<std::string> word_after) {
  app.files->show_first_opened = true;
  app.files->word_after_opening = std::move(word_after);
  for (const std::string& path : paths) start_open(app, path);
  // With no paths, or with all of them open already, nothing was queued. poll_opens returns at
  // once on an empty queue, so the batch has to end here for word_after to be shown.
  if (app.files->opening.empty()) end_opening(app);
}

void poll_opens(App& app) {
  auto& opening = app.files->opening;
  // Without this, end_opening would run on every poll while nothing is being opened.
  if (opening.empty()) return;
  // In the order asked for, so that the tabs stand in that order too.
  while (!opening.empty() && opening.front().reading.done()) {
    // Path and reading are taken out before pop_front destroys the entry they live in.
    const std::filesystem::path path = opening.front().path;
    OpenReading reading = std::move(*opening.front().reading.poll());
    opening.pop_front();
    // Opened since by another way.
    if (switched_to_open_tab(app, path)) continue;
    Shown shown = show_reading(app, path, std::move(reading));
    if (auto* shared = std::get_if<PublishedText>(&shown)) {
      // The new reading goes back to the front, which keeps the file's place in the order. The
      // loop then stops at it until it is done.
      opening.push_front(reading_started(app, path, [path, text = std::move(shared->text)]() mutable {
        return reading_of_text(path, std::move(text), OlderFiles::ReadAsTheyAre);
      }));
      continue;
    }
    if (auto& failure = std::get<std::optional<std::string>>(shown)) {
      // Kept until the queue is empty, because showing the next file sets the status again.
      app.files->failures_while_opening.push_back(std::move(*failure));
    }
  }
  if (opening.empty()) end_opening(app);
}

bool opening(const App& app) { return !app.files->opening.empty(); }

void report_open_failures(App& app, std::span<const std::string> failures) {
  if (failures.empty()) return;
  std::string status = "Open failed: ";
  // Two failures give "Open failed: a.track: reason; b.track: reason".
  for (std::size_t i = 0; i < failures.size(); ++i) status += (i == 0 ? "" : "; ") + failures[i];
  app.set_status(std::move(status));
  // The status line fades after a while; a failure the user did not see would
  // leave them working in the tab they think they left.
  app.files->open_failures.assign(failures.begin(), failures.end());
}

// Opens the files that the document at index imports, depth first, as tabs behind the current one.
// visited holds the resolved paths met so far, so files that import each other do not recurse
// forever.
void open_imports_of(App& app, std::size_t index, std::set<std::filesystem::path>& visited) {
  if (index >= app.documents.size()) return;
  const bool live = index == app.active_document;
  // The active document is read from app.doc, the others from their entries in app.documents.
  const auto& shared = live ? app.doc : app.documents[index].doc;
  const std::optional<std::filesystem::path> document_path = shared.document.path;
  std::vector<std::string> imports;
  // The paths are copied because the loop below opens and switches tabs, which changes what shared
  // refers to.
  for (const auto& import : shared.document.content.imports) imports.push_back(import.path);
  std::optional<std::filesystem::path> base;
  if (document_path && document_path->has_parent_path()) base = document_path->parent_path();

  for (const std::string& import : imports) {
    if (quillet::imports::is_url(import)) continue;
    const std::filesystem::path resolved = canonical_or_given(quillet::imports::resolve_import_path(base, import));
    if (!visited.insert(resolved).second) continue;
    if (const auto open = app.find_document(resolved)) {
      // The file has its tab already, but its own imports may not, so the walk goes on through it.
      open_imports_of(app, *open, visited);
      continue;
    }
    auto state = state_read_here(app, resolved);
    // An import that does not open is passed over without a word, and the ones after it are still
    // tried.
    if (!state) continue;
    state->is_import = true;
    // open_document makes the new tab active. Its index is noted for the recursion and the earlier
    // tab is put back in front.
    const std::size_t remembered = app.active_document;
    app.open_document(std::move(*state));
    const std::size_t opened = app.active_document;
    app.activate_document(remembered);
    open_imports_of(app, opened, visited);
  }
}

void new_song(App& app) {
  app.open_document(DocumentState{});
  app.clear_history();
  app.set_status("New song");
}

// Tries the document's folder, then the last dialog folder, then the working directory. The path
// is empty when even that cannot be read.
std::filesystem::path dialog_start_folder(const App& app) {
  const auto& path = app.doc.document.path;
  if (path && path->has_parent_path()) return path->parent_path();
  if (app.dialog_dir) return *app.dialog_dir;
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : current;
}

void open_dialog(App& app) {
  start_dialog(app, {DialogRequest::Kind::Open, dialog_start_folder(app), "", "Track", "track", {}}, OpenDialog::Purpose::Open);
}

// The conversion gets a name of its own beside the old file, which stays as it is. An upgrade name
// of "lead" in /songs gives /songs/lead_upgraded.track.
std::filesystem::path upgrade_target(const std::filesystem::path& old_file) {
  return old_file.parent_path() / (edit_song::upgrade_song_name(old_file) + "_upgraded.track");
}

void accept_upgrade(App& app) {
  if (!app.pending_upgrade) return;
  const auto [path, text] = std::move(*app.pending_upgrade);
  // Cleared before the steps that can fail, so a conversion that failed is no longer pending; the
  // old file has to be opened again to get another.
  app.pending_upgrade.reset();
  const std::filesystem::path target = upgrade_target(path);
  std::error_code error;
  // exists follows links and calls one with a missing target absent, so is_symlink is asked as
  // well.
  if (std::filesystem::exists(target, error) || std::filesystem::is_symlink(target, error)) {
    app.set_status(display_path(target) + " exists already \u2014 move it away first");
    return;
  }
  if (auto written = morvane::write_atomic(target, text); !written) {
    app.set_status("Conversion failed: " + written.error().message());
    return;
  }
  load_path(app, target);
}

void leave_upgrade(App& app) {
  if (!app.pending_upgrade) return;
  app.set_status(display_path(app.pending_upgrade->first) + " was left as it is");
  app.pending_upgrade.reset();
}

}  // namespace tavrin::io
