// The lyric field's Enter and Tab through the real window: SDL key events go
// through the runner's raw key hook, so a Tab in the field never reaches the frame.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <imgui.h>

#include "tavrin/app/app.hpp"
#include "tavrin/ui/editor_window.hpp"
#include "tavrin/ui/lyric_focus.hpp"
#include "tavrin/ui/window_runner.hpp"
#include "uikit/context.hpp"

namespace tavrin::test {
namespace {

// What the window saw, told on standard error by the child process.
struct Seen {
  bool field_took_the_keys = false;
  bool tab_reached_the_frame = false;
  bool walked_to_the_next_note = false;
  bool field_has_the_keys_again = false;
};

// The editor, whose Inspector panel shows the selected note's lyric field, driven by
// SDL key events pushed into the window's queue: Enter, then Tab once the field has
// the keys.
class LyricWindow final : public ui::WindowApp {
 public:
  explicit LyricWindow(Seen& seen) : editor_(std::make_unique<App>(App::Bare{})), seen_(seen) {
    App& app = editor_.app();
    ostrel::track::multisong::Layer lead;
    lead.name = "lead";
    for (const float start : {0.0f, 1.0f}) lead.notes.push_back(ostrel::song::Note::flat("beep", start, 0.0f, 1.0f));
    app.model().layers.push_back(lead);
    app.sheet_selection = {{0, 0}};
    app.mirror_sheet_selection();
  }

  void ui(WindowFrame& frame) override {
    for (const uikit::KeyEvent& event : uikit::current().input().events()) {
      if (event.pressed && event.key == SDLK_TAB) seen_.tab_reached_the_frame = true;
    }
    editor_.ui(frame);
    step(ui::lyric_focus::held());
    frame.request_repaint();
    if (++frames_ > 600 || seen_.field_has_the_keys_again) frame.request_close();
  }
  bool raw_key(const uikit::KeyEvent& key) override { return editor_.raw_key(key); }

 private:
  void step(bool focused) {
    const bool on_second = editor_.app().sheet_selection == std::set<std::pair<std::size_t, std::size_t>>{{0, 1}};
    if (frames_ == 1) {
      press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    } else if (focused && !seen_.field_took_the_keys) {
      seen_.field_took_the_keys = true;
      press(SDLK_TAB, SDL_SCANCODE_TAB);
    } else if (on_second && !seen_.walked_to_the_next_note) {
      seen_.walked_to_the_next_note = true;
    } else if (on_second && focused) {
      seen_.field_has_the_keys_again = true;
    }
  }

  static void press(SDL_Keycode key, SDL_Scancode scancode) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = key;
      event.key.keysym.scancode = scancode;
      event.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
      SDL_PushEvent(&event);
    }
  }

  ui::EditorWindow editor_;
  Seen& seen_;
  int frames_ = 0;
};

// The window's graphics driver leaves memory behind at exit that the leak checker
// cannot name, so the window runs in a child process that ends without that check.
TEST(LyricWindowKeys, TabInTheLyricFieldWalksToTheNextNoteAndNeverReachesTheFrame) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto run = [] {
    Seen seen;
    const auto ran = ui::run_window({"Tavrin", 800, 600}, [&](ui::CreationContext&) {
      return std::make_unique<LyricWindow>(seen);
    });
    std::fprintf(stderr, "took %d, tab in frame %d, walked %d, back %d\n", seen.field_took_the_keys,
                 seen.tab_reached_the_frame, seen.walked_to_the_next_note, seen.field_has_the_keys_again);
    std::fflush(stderr);
    const bool right = seen.field_took_the_keys && !seen.tab_reached_the_frame && seen.walked_to_the_next_note &&
                       seen.field_has_the_keys_again;
    std::_Exit(ran && right ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "took 1, tab in frame 0, walked 1, back 1");
}

}  // namespace
}  // namespace tavrin::test
