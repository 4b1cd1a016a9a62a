/*
 * Runs one round of file exchange, polling opens before drops because a waiting drop may proceed
 * once they finish.
 */
#include "tavrin/io/exchange_poll.hpp"

#include "tavrin/app/app.hpp"
#include "tavrin/io/drops.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/url_open.hpp"

namespace tavrin::io {

void poll_file_exchange(App& app) {
  poll_opens(app);
  poll_fetch(app);
  handle_dropped_files(app);
}

}  // namespace tavrin::io
