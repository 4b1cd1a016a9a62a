#pragma once
// The one download of the editor: an HTTP GET of a song document's URL, run on a
// background thread. Only http and https are spoken, also after a redirect; the
// body is capped; time-outs never use signals, so the thread is safe beside others.

#include <chrono>
#include <cstddef>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace tavrin::io {

inline constexpr std::size_t max_download_bytes = std::size_t{16} << 20;
inline constexpr long max_redirects = 5;

// Why a link cannot be fetched: a scheme other than http or https (a `file://` URL,
// a path such as `/dev/zero`); none for a web link.
std::optional<std::string> web_link_error(std::string_view url);

// Starts the HTTP library for the whole program; call once at start-up, before any
// thread runs. False when it cannot start.
bool start_network();

// The body at the URL as it came, or a whole status message: "Open failed: {}" for a
// failed request (an unreachable host, an error answer, the time limit, a body over
// the cap, a scheme other than http or https). A stop request ends the download early.
std::expected<std::string, std::string> fetch_source(const std::string& url, std::chrono::milliseconds time_limit,
                                                     std::stop_token stop = {});

}  // namespace tavrin::io
