#include "tavrin/io/url_open.hpp"

#include <optional>
#include <string_view>
#include <system_error>

#include "ostrel/track/format/source.hpp"
#include "quillet/import_resolution.hpp"
#include "tamsel/work_count.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/app/prepared_tab.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/format.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/url_fetch.hpp"

namespace tavrin::io {

namespace {

std::optional<std::string> only_builtin_banks(const std::filesystem::path& source, bool /*refresh*/) {
  return ostrel::track::format::source::std_import(source);
}

// Takes every sample zone and sample out of the model; the number of file
// references dropped.
std::size_t leave_out_sample_files(edit_song::Song& model) {
  std::size_t dropped = model.samples.size();
  for (auto& [name, sound] : model.sounds) {
    dropped += static_cast<std::size_t>(std::ranges::count_if(sound.sample_zones, [](const auto& zone) {
      return zone.source.kind == ostrel::song::SampleSource::Kind::File;
    }));
    sound.sample_zones.clear();
  }
  model.samples.clear();
  model.sample_origins.clear();
  return dropped;
}

// Why the body cannot be a track document before it is read: bytes that are no
// text (a picture served under a song's name), binary data or a web page, which
// would otherwise open as an empty song.
std::optional<std::string> not_track_text(std::string_view text) {
  if (const auto invalid = format::check_utf8(text)) return "it is not a text document (" + invalid->message() + ")";
  if (text.find('\0') != std::string_view::npos) return "it holds NUL bytes";
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (first != std::string_view::npos && text[first] == '<') return "it is a web page or other markup";
  return std::nullopt;
}

std::unexpected<std::string> not_a_track_document(const std::string& url, std::string_view reason) {
  return std::unexpected("Open failed: " + url + " is not a track document: " + std::string(reason));
}

FetchResult downloaded_song(const std::string& url, const std::string& text, const SheetOfTab& sheet) {
  if (const auto reason = not_track_text(text)) return not_a_track_document(url, *reason);
  auto document = edit_song::parse_document(text);
  if (!document) return std::unexpected("Open failed: " + url + ": " + document.error().message());
  if (!edit_song::holds_track_items(*document)) return not_a_track_document(url, "it holds no section and no import");
  if (auto resolved =
          quillet::imports::resolve_imports_with_strictness(*document, std::nullopt, false, false, only_builtin_banks);
      !resolved) {
    return std::unexpected("Open failed: " + url + ": " + resolved.error().message());
  }
  edit_song::Song model = edit_song::Song::from_resolved(*document);
  const std::size_t left_out = leave_out_sample_files(model);
  // The tab is made here too, its sheet's part with it: writing the model out as its
  // text, keeping it for undo and collecting its notes take as long as reading it for
  // a large song.
  PreparedTab tab = prepared_untitled_tab(std::move(model));
  sheet(tab);
  return DownloadedSong{std::move(tab), left_out};
}

// The thread's whole life: the download read into a model, one result sent at
// most, nothing thrown out of it.
void download(const tamsel::ChannelSender<FetchResult>& sender, const std::string& url, const SheetOfTab& sheet,
              std::chrono::milliseconds time_limit, const std::stop_token& stop) noexcept {
  try {
    auto text = fetch_source(url, time_limit, stop);
    sender.send(text ? downloaded_song(url, *text, sheet) : std::unexpected(std::move(text.error())));
  } catch (const std::exception& error) {
    try {
      sender.send(std::unexpected(std::string("Open failed: ") + error.what()));
    } catch (...) {
      // The receiver learns that the download stopped without a word.
    }
  } catch (...) {
  }
}

void open_downloaded(App& app, const std::string& url, DownloadedSong&& song) {
  app.open_document(untitled_state(std::move(song.tab)));
  app.drop_document_caches();
  app.fit_request = true;
  std::string status = app.load_status(url);
  if (song.left_out_samples > 0) {
    status += " \u2014 left out " + std::to_string(song.left_out_samples) +
              " sample file(s): a downloaded song reads no files of this computer";
  }
  app.set_status(std::move(status));
}

// A download's failure said as the failure of what it was for: the fetch words its
// messages for opening.
std::string failure_for(Fetch::Purpose purpose, std::string message) {
  constexpr std::string_view opening = "Open failed: ";
  if (purpose == Fetch::Purpose::Open) return message;
  if (message.starts_with(opening)) message.erase(0, opening.size());
  return "Import failed: " + message;
}

void start_download(App& app, const std::string& url, Fetch::Purpose purpose) {
  auto [sender, receiver] = tamsel::channel<FetchResult>();
  std::jthread thread;
  try {
    // A link imported into a new song makes no tab of its own.
    SheetOfTab sheet = purpose == Fetch::Purpose::Open ? app.sheet_of_tab() : SheetOfTab{};
    thread = std::jthread([sender = std::move(sender), url, sheet = std::move(sheet),
                           limit = app.files->fetch_time_limit,
                           underway = tamsel::work::Underway()](std::stop_token stop) mutable {
      {
        // Gone before the end is counted: a result that never came reads as closed.
        const tamsel::ChannelSender<FetchResult> sending = std::move(sender);
        download(sending, url, sheet, limit, stop);
      }
      underway.end();
    });
  } catch (const std::system_error& error) {
    app.set_status(failure_for(purpose, std::string("Open failed: could not start the download: ") + error.what()));
    return;
  }
  app.set_status("Fetching " + url + "\u2026");
  if (app.files->fetch) {
    app.files->fetch->thread.request_stop();
    app.files->stopping.push_back(std::move(*app.files->fetch));
  }
  app.files->fetch = Fetch{url, purpose, std::move(receiver), std::move(thread)};
}

}  // namespace

void open_url(App& app, const std::string& url) {
  if (const auto refused = web_link_error(url)) {
    app.set_status("Open failed: " + *refused);
    return;
  }
  start_download(app, url, Fetch::Purpose::Open);
}

void import_url(App& app, const std::string& url) {
  if (const auto refused = web_link_error(url)) {
    app.set_status("Import failed: " + *refused);
    return;
  }
  start_download(app, url, Fetch::Purpose::Import);
}

void poll_fetch(App& app) {
  std::erase_if(app.files->stopping, [](Fetch& stopping) {
    std::optional<FetchResult> ignored;
    return stopping.receiver.try_receive(ignored) != tamsel::ChannelStatus::Empty;
  });
  if (!app.files->fetch) return;
  std::optional<FetchResult> result;
  const tamsel::ChannelStatus received = app.files->fetch->receiver.try_receive(result);
  if (received == tamsel::ChannelStatus::Empty) return;
  const std::string url = app.files->fetch->url;
  const Fetch::Purpose purpose = app.files->fetch->purpose;
  app.files->fetch.reset();
  if (received == tamsel::ChannelStatus::Closed) result = std::unexpected("Open failed: the download stopped");
  if (!*result) {
    app.set_status(failure_for(purpose, std::move(result->error())));
    return;
  }
  if (purpose == Fetch::Purpose::Import) {
    new_song_importing(app, url);
  } else {
    open_downloaded(app, url, std::move(**result));
  }
}

}  // namespace tavrin::io
