/*
 * Downloads the text behind an http or https link with libcurl, blocking until it ends, fails,
 * times out or is stopped. fetch_source checks the scheme, sets up a handle and runs it; during
 * the transfer libcurl calls append_body with data and check_stop for progress, both sharing one
 * Download. start_network belongs before the first fetch, since otherwise libcurl's global setup
 * would happen on a download thread.
 */
#include "tavrin/io/url_fetch.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>


namespace tavrin::io {

namespace {

constexpr const char* allowed_protocols = "http,https";

struct Download {
  std::string body;
  bool over_cap = false;
  std::stop_token stop;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  const std::size_t bytes = size * count;
  // Written as a subtraction so the sum can't overflow. The body never grows past the cap, so the
  // difference can't wrap below zero either.
  if (bytes > max_download_bytes - download.body.size()) {
    download.over_cap = true;
    return 0;  // anything but the byte count ends the transfer
  }
  download.body.append(data, bytes);
  return bytes;
}

int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes libcurl give up with CURLE_ABORTED_BY_CALLBACK, which failure_text
  // words as a stopped download.
  return static_cast<Download*>(user)->stop.stop_requested() ? 1 : 0;
}

struct EasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void configure(CURL* handle, const std::string& url, std::chrono::milliseconds time_limit, Download& download,
               char* error_text) {
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, allowed_protocols);
  // Redirects have their own protocol list; without it a redirect would follow libcurl's defaults
  // and not this list.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, allowed_protocols);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, max_redirects);
  // Keeps libcurl from using signals for timeouts, which matters because the fetch runs on a
  // worker thread.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Turns HTTP statuses of 400 and above into failures; otherwise an error page would come back as
  // the document.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  // Catches a size the server announces; append_body does the counting for a body sent without
  // one.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_download_bytes));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Tavrin");
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  // Progress callbacks are off by default, so without this line check_stop would not be called.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_stop);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &download);
}

std::string failure_text(CURLcode code, const Download& download, const char* error_text) {
  // over_cap comes first because the refused write itself surfaces as a general write error. The
  // 16 MiB here is plain text and has to change along with max_download_bytes.
  if (download.over_cap || code == CURLE_FILESIZE_EXCEEDED) return "the document is larger than 16 MiB";
  if (code == CURLE_UNSUPPORTED_PROTOCOL) return "only http and https links can be opened";
  if (code == CURLE_ABORTED_BY_CALLBACK) return "the download was stopped";
  return *error_text != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(code));
}

}  // namespace

std::optional<std::string> web_link_error(std::string_view url) {
  const std::size_t colon = url.find("://");
  std::string scheme(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (scheme == "http" || scheme == "https") return std::nullopt;
  return "only http and https links can be opened";
}

bool start_network() { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }

std::expected<std::string, std::string> fetch_source(const std::string& url, std::chrono::milliseconds time_limit,
                                                     std::stop_token stop) {
  if (const auto refused = web_link_error(url)) return std::unexpected("Open failed: " + *refused);
  const std::unique_ptr<CURL, EasyCleanup> handle(curl_easy_init());
  if (!handle) return std::unexpected("Open failed: the HTTP client did not start");
  Download download{{}, false, std::move(stop)};
  char error_text[CURL_ERROR_SIZE] = {};
  configure(handle.get(), url, time_limit, download, error_text);
  const CURLcode code = curl_easy_perform(handle.get());
  if (code != CURLE_OK) return std::unexpected("Open failed: " + failure_text(code, download, error_text));
  return std::move(download.body);
}

}  // namespace tavrin::io
