#include "tavrin/io/url_open.hpp"

#include <system_error>

#include "ostrel/track/format/source.hpp"
#include "quillet/import_resolution.hpp"
#include "tavrin/app/app.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/url_fetch.hpp"

namespace tavrin::io {

namespace {

// The thread's whole life: one result sent at most, nothing thrown out of it.
void download(const tamsel::ChannelSender<FetchResult>& sender, const std::string& url,
              std::chrono::milliseconds time_limit, const std::stop_token& stop) noexcept {
  try {
    sender.send(fetch_source(url, time_limit, stop));
  } catch (const std::exception& error) {
    try {
      sender.send(std::unexpected(std::string("Open failed: ") + error.what()));
    } catch (...) {
      // The receiver learns that the download stopped without a word.
    }
  } catch (...) {
  }
}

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

std::expected<edit_song::Song, std::string> downloaded_model(const std::string& text) {
  auto document = edit_song::parse_document(text);
  if (!document) return std::unexpected(document.error().message());
  if (auto resolved =
          quillet::imports::resolve_imports_with_strictness(*document, std::nullopt, false, false, only_builtin_banks);
      !resolved) {
    return std::unexpected(resolved.error().message());
  }
  return edit_song::Song::from_resolved(*document);
}

void open_downloaded(App& app, const std::string& url, const std::string& text) {
  auto model = downloaded_model(text);
  if (!model) {
    app.set_status("Open failed: " + model.error());
    return;
  }
  const std::size_t left_out = leave_out_sample_files(*model);
  app.open_document(DocumentState::from_song(std::move(*model)));
  app.clear_history();
  app.fit_request = true;
  std::string status = app.load_status(url);
  if (left_out > 0) {
    status += " \u2014 left out " + std::to_string(left_out) +
              " sample file(s): a downloaded song reads no files of this computer";
  }
  app.set_status(std::move(status));
}

}  // namespace

void open_url(App& app, const std::string& url) {
  auto [sender, receiver] = tamsel::channel<FetchResult>();
  std::jthread thread;
  try {
    thread = std::jthread([sender = std::move(sender), url, limit = app.files->fetch_time_limit](
                              std::stop_token stop) { download(sender, url, limit, stop); });
  } catch (const std::system_error& error) {
    app.set_status(std::string("Open failed: could not start the download: ") + error.what());
    return;
  }
  app.set_status("Fetching " + url + "\u2026");
  if (app.files->fetch) {
    app.files->fetch->thread.request_stop();
    app.files->stopping.push_back(std::move(*app.files->fetch));
  }
  app.files->fetch = Fetch{url, std::move(receiver), std::move(thread)};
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
  app.files->fetch.reset();
  if (received == tamsel::ChannelStatus::Closed) result = std::unexpected("Open failed: the download stopped");
  if (!*result) {
    app.set_status(result->error());
    return;
  }
  open_downloaded(app, url, **result);
}

}  // namespace tavrin::io
