#include "tavrin/io/exchange_poll.hpp"

#include "tavrin/app/app.hpp"
#include "tavrin/io/drops.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/url_open.hpp"

namespace tavrin::io {

namespace {

constexpr WindowFrame::Delay download_repaint(50);

}  // namespace

void poll_file_exchange(App& app, WindowFrame& frame) {
  poll_fetch(app);
  handle_dropped_files(app);
  if (app.files->fetch || !app.files->stopping.empty()) frame.request_repaint_after(download_repaint);
}

}  // namespace tavrin::io
