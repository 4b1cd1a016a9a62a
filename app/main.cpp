// The Tavrin editor: reads the command line, then opens the window.

#include "tavrin/command_line.hpp"
#include "tavrin/io/url_fetch.hpp"
#include "tavrin/ui/editor_window.hpp"
#include "tavrin/ui/shown_characters.hpp"
#include "tavrin/ui/theme.hpp"
#include "tavrin/ui/window_runner.hpp"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int window_width = 1400;
constexpr int window_height = 800;

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int open_window(std::vector<std::string> paths) {
  const tavrin::ui::WindowOptions options{"Tavrin", window_width, window_height};
  auto create = [paths = std::move(paths)](tavrin::ui::CreationContext&) -> std::unique_ptr<tavrin::ui::WindowApp> {
    std::unique_ptr<tavrin::App> app = tavrin::ui::start_editor(paths);
    // Before the first frame builds the font atlas into a texture, with the glyphs of
    // the files opened.
    tavrin::ui::note_shown_characters(*app);
    if (auto themed = tavrin::ui::set_up_theme(app->accent); !themed) {
      write(stderr, "Warning: " + themed.error().message() + "\n");
    }
    return std::make_unique<tavrin::ui::EditorWindow>(std::move(app));
  };
  if (auto ran = tavrin::ui::run_window(options, create); !ran) {
    write(stderr, "Error: could not start the window: " + ran.error().message() + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Xlib converts the UTF-8 window title for the window manager through the
  // character type of the user's locale; the "C" locale would pass its bytes raw.
  // Only the character type: numbers are still read and written with a point.
  std::setlocale(LC_CTYPE, "");
  namespace command_line = tavrin::command_line;
  const auto arguments = command_line::arguments_of(argc, argv);
  auto command = command_line::read(arguments);
  if (std::holds_alternative<command_line::ShowHelp>(command)) {
    write(stdout, command_line::usage_text);
    return 0;
  }
  if (std::holds_alternative<command_line::RefuseDemo>(command)) {
    write(stderr, command_line::demo_refusal);
    return 1;
  }
  // A write past the file-size limit then fails with its own error, which a save
  // reports, instead of ending the program with its work unsaved.
  std::signal(SIGXFSZ, SIG_IGN);
  // The HTTP library starts here, before any thread: its start-up is not safe beside them.
  if (!tavrin::io::start_network()) write(stderr, "Warning: the HTTP client did not start; links cannot be opened\n");
  return open_window(std::move(std::get<command_line::OpenPaths>(command).paths));
}
