#pragma once
// A song document's URL downloaded on a background thread and opened as a new
// untitled tab when the frame picks the result up. The editor stays usable while
// the download runs; a newer URL replaces one still in flight.

#include <string>

namespace tavrin {
class App;
}

namespace tavrin::io {

// Starts the download and says "Fetching {}…"; a link that is no web link is refused
// at once ("Open failed: {}") and nothing is read.
void open_url(App& app, const std::string& url);

// The same download for a new song that imports the link: once the link gave a track
// document, `io::new_song_importing` makes the song; a refusal or failed download says
// "Import failed: {}".
void import_url(App& app, const std::string& url);

// Once a frame: opens the downloaded text, or reports why there is none. The text
// resolves only the built-in `std:` banks, and the sample files it names are left
// out: a document from elsewhere reads no file of this computer.
void poll_fetch(App& app);

}  // namespace tavrin::io
