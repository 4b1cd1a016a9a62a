#pragma once
// The files the exchange commands write and read: names they propose, where
// relative files are found, and the targets a write must refuse.

#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// The folder of the live document's file; none for an untitled document.
std::optional<std::filesystem::path> document_folder(const App& app);

// The stem of the live document's file when it has one that is UTF-8, else the fallback.
std::string document_stem_or(const App& app, const std::string& fallback);

// The extension without its dot, lower-cased in ASCII; empty when there is none
// or it is not UTF-8.
std::string lower_extension(const std::filesystem::path& path);

// Remembers the folder of a file a dialog chose, for the next dialog.
void remember_dialog_folder(App& app, const std::filesystem::path& chosen);

// Why the file must not be written: it is a document open in a tab, or, unless
// song documents are what is written, its name is a song document's (".track").
std::optional<std::string> refused_target(const App& app, const std::filesystem::path& target,
                                          bool writes_song_document);

}  // namespace tavrin::io
