#include "tavrin/ui/window_runner.hpp"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "brevik/fonts.hpp"
#include "brevik/window.hpp"
#include "tavrin/ui/frame_image.hpp"
#include "tavrin/window_wakes.hpp"
#include "uikit/context.hpp"
#include "uikit/pointer_frames.hpp"
#include "uikit/sdl_events.hpp"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define TAVRIN_LEAK_CHECKS 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin::ui {

namespace {

constexpr const char* glsl_version = "#version 330 core";
constexpr float clear_colour[] = {0.11f, 0.11f, 0.12f, 1.0f};

WindowError sdl_error() { return WindowError{SDL_GetError()}; }

// Drivers that open no window anyone can see; SDL falls back to them when no display
// is there, which would leave the program running unseen.
bool shows_nothing(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Starts SDL's video with the driver the user chose, else with the first driver in
// SDL's order that shows a window. Fails with SDL's messages of every attempt.
std::expected<void, WindowError> start_video() {
  const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (chosen != nullptr && *chosen != '\0') {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::unexpected(sdl_error());
    return {};
  }
  std::string failures;
  for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
    const std::string driver = SDL_GetVideoDriver(index);
    if (shows_nothing(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return {};
    failures += (failures.empty() ? "" : "; ") + std::string{SDL_GetError()};
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return std::unexpected(WindowError{failures.empty() ? "no video driver" : failures});
}

// Everything the open window holds, released in reverse order of creation.
class WindowSession {
 public:
  WindowSession() = default;
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  ~WindowSession() {
    if (opengl_backend_) ImGui_ImplOpenGL3_Shutdown();
    if (sdl_backend_) ImGui_ImplSDL2_Shutdown();
    if (imgui_ != nullptr) ImGui::DestroyContext(imgui_);
    if (gl_context_ != nullptr) SDL_GL_DeleteContext(gl_context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (video_) SDL_Quit();
  }

  std::expected<void, WindowError> open(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_APP_NAME, options.app_name.c_str());
    if (auto started = start_video(); !started) return started;
    video_ = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const auto flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.app_name.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window_ == nullptr) return std::unexpected(sdl_error());
    gl_context_ = SDL_GL_CreateContext(window_);
    if (gl_context_ == nullptr) return std::unexpected(sdl_error());
    if (SDL_GL_MakeCurrent(window_, gl_context_) != 0) return std::unexpected(sdl_error());
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    sdl_backend_ = ImGui_ImplSDL2_InitForOpenGL(window_, gl_context_);
    if (!sdl_backend_) return std::unexpected(WindowError{"the SDL2 backend did not start"});
    opengl_backend_ = ImGui_ImplOpenGL3_Init(glsl_version);
    if (!opengl_backend_) return std::unexpected(WindowError{"OpenGL 3.3 is not available"});
    return {};
  }

  ImGuiContext* imgui() const { return imgui_; }
  SDL_Window* window() const { return window_; }
  uikit::Context& widgets() { return widgets_; }

 private:
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_context_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  bool sdl_backend_ = false;
  bool opengl_backend_ = false;
  uikit::Context widgets_;
};

// Xlib keeps what it allocates for the first title that is not plain ASCII for the
// rest of the process; the leak checker is told not to count it.
void set_title(SDL_Window* window, const std::string& title) {
#ifdef TAVRIN_LEAK_CHECKS
  __lsan_disable();
#endif
  SDL_SetWindowTitle(window, title.c_str());
#ifdef TAVRIN_LEAK_CHECKS
  __lsan_enable();
#endif
}

struct Events {
  bool open = true;               // false when the window was asked to close
  bool had_input = false;         // the toolkit received at least one event
  bool window_uncovered = false;  // the window may have lost its image
};

// Lets the application rewrite a wheel event (zoom, sideways scroll); false when it
// took the event.
bool pass_wheel(WindowApp& app, SDL_Event& event) {
  if (event.type != SDL_MOUSEWHEEL) return true;
  const SDL_Keymod held = SDL_GetModState();
  const float direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  WheelEvent wheel{event.wheel.preciseX * direction, event.wheel.preciseY * direction, WheelEvent::Unit::Lines,
                   (held & KMOD_CTRL) != 0, (held & KMOD_SHIFT) != 0};
  if (!app.raw_wheel(wheel)) return false;
  event.wheel.preciseX = wheel.x * direction;
  event.wheel.preciseY = wheel.y * direction;
  event.wheel.x = static_cast<Sint32>(event.wheel.preciseX);
  event.wheel.y = static_cast<Sint32>(event.wheel.preciseY);
  return true;
}

// Lets the application see a key press first (a Tab in the lyric field); false when
// it took the press.
bool pass_key(WindowApp& app, const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return true;
  const SDL_Keysym& key = event.key.keysym;
  return app.raw_key({.key = key.sym,
                      .scancode = key.scancode,
                      .pressed = true,
                      .repeat = event.key.repeat != 0,
                      .modifiers = uikit::Modifiers::from_sdl(key.mod)});
}

// Hands a dropped file's path to the application. SDL gives the event's text to
// the program to free; dropped text and the begin and end marks carry no path.
void pass_drop(WindowApp& app, const SDL_Event& event) {
  if (event.drop.file == nullptr) return;
  if (event.type == SDL_DROPFILE) app.dropped_file(event.drop.file);
  SDL_free(event.drop.file);
}

bool is_key_event(const SDL_Event& event) { return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP; }

// The backend takes the modifiers from SDL's state, which already holds every event
// SDL has queued: a Ctrl released a few milliseconds after Ctrl+A would reach the
// frame of the A as not held. The event's own modifiers are the ones it came with.
void pass_modifiers(const SDL_Event& event) {
  if (!is_key_event(event)) return;
  ImGuiIO& io = ImGui::GetIO();
  const Uint16 held = event.key.keysym.mod;
  io.KeyShift = (held & KMOD_SHIFT) != 0;
  io.KeyCtrl = (held & KMOD_CTRL) != 0;
  io.KeyAlt = (held & KMOD_ALT) != 0;
  io.KeySuper = (held & KMOD_GUI) != 0;
}

// Where the last frame saw the pointer in the window, if it did.
std::optional<uikit::PointerPlace> pointer_seen() {
  if (!ImGui::IsMousePosValid()) return std::nullopt;
  const ImVec2 at = ImGui::GetIO().MousePos;
  return uikit::PointerPlace{at.x, at.y};
}

// SDL marks the end of each poll cycle with an entry of its own in the queue: a
// poll that meets the mark reports no event even when one came in behind it (during
// a wait that ran out). The poll goes on past the mark, so that the frame a waiting
// event wakes takes that event.
bool poll_event(SDL_Event& event) {
  return SDL_PollEvent(&event) == 1 ||
         (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE && SDL_PollEvent(&event) == 1);
}

// Hands the events that wait to the toolkit and the frame's key list. Dear ImGui
// 1.86 sees only whether a key is down when the frame starts, so two presses, or a
// press and its release, in one frame reach it as one or none: a frame takes at most
// one key event, and the next waits in `held_over` for the frame that follows at once.
// A mouse press waits the same way when `pointer` says the frame has not yet seen the
// pointer where it was pressed.
Events pump_events(SDL_Window* window, WindowApp& app, uikit::FrameInput& input, uikit::PointerFrames& pointer,
                   std::optional<SDL_Event>& held_over) {
  SDL_Event event;
  bool have_event = false;
  if (held_over) {
    event = *std::exchange(held_over, std::nullopt);
    have_event = true;
  } else {
    have_event = poll_event(event);
  }
  Events events;
  bool key_taken = false;
  while (have_event) {
    events.had_input = true;
    if ((is_key_event(event) && std::exchange(key_taken, true)) || !pointer.takes(event)) {
      held_over = event;
      break;
    }
    if (pass_wheel(app, event) && pass_key(app, event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      pass_modifiers(event);
      uikit::feed_sdl_event(input, event);
    }
    if (event.type >= SDL_DROPFILE && event.type <= SDL_DROPCOMPLETE) pass_drop(app, event);
    if (event.type == SDL_QUIT) events.open = false;
    if (uncovers_window(event)) events.window_uncovered = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app.focus_lost();
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        event.window.windowID == SDL_GetWindowID(window)) {
      events.open = false;
    }
    have_event = poll_event(event);
  }
  return events;
}

// The back buffer as it stands after the frame's drawing, rows top first.
Image read_back(SDL_Window* window) {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return Image::from_bottom_up_rows(static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height), pixels);
}

// The buttons as the frame's own events leave them, in place of the backend's
// reading of SDL's state, which already holds a press that waits for the next frame.
// The pointer's place likewise, while the backend sees it in the window.
void pass_pointer(uikit::PointerFrames& pointer) {
  const auto down = pointer.down(SDL_GetMouseState(nullptr, nullptr));
  ImGuiIO& io = ImGui::GetIO();
  for (std::size_t index = 0; index < down.size(); ++index) io.MouseDown[index] = down[index];
  if (ImGui::IsMousePosValid() && pointer.place()) io.MousePos = ImVec2(pointer.place()->x, pointer.place()->y);
  // A press is a double click when SDL says so: the toolkit's own limit compares the
  // frames' times, so a taken press makes it always or never met.
  if (const std::optional<bool> is_double = pointer.press_is_double()) {
    io.MouseDoubleClickTime = *is_double ? std::numeric_limits<float>::max() / 4.0f : 0.0f;
  }
}

// A text shown in the last frame held characters the font atlas lacks: the atlas
// takes them and goes to the graphics card again before the next frame draws.
void renew_fonts() {
  if (!brevik::fonts::rebuild_due()) return;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  brevik::fonts::rebuild(*ImGui::GetIO().Fonts);
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

// The atlas's pixels are read only to make its texture: once that is on the graphics
// card they would hold about 20 MB for nothing until the atlas is built again.
void drop_the_uploaded_atlas_pixels() { ImGui::GetIO().Fonts->ClearTexData(); }

void render(SDL_Window* window) {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], clear_colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// A frame that showed nothing new waits at least a display's refresh before the next,
// as a presented frame waits for the swap: a state that asks for frames at once
// (a loop region playing, a stinger waiting for its bar) never spins the processor.
constexpr WindowFrame::Delay unpresented_pacing{16};

// Whether an event waits in the queue, after waiting for one at most `delay` (none:
// for as long as it takes). The event stays queued for the frame.
bool event_waits(std::optional<WindowFrame::Delay> delay) {
  if (!delay) return SDL_WaitEvent(nullptr) == 1;
  if (delay->count() > 0) return SDL_WaitEventTimeout(nullptr, static_cast<int>(delay->count())) == 1;
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Waits until the next frame is to be built: an event held over or queued, a
// repaint that is due, or a look that finds work ended or that the application
// answers with a change. Wakes that find nothing build nothing and leave the
// toolkit and the frame's input untouched.
void wait_for_frame(WindowWakes& wakes, WindowApp& app, const std::optional<SDL_Event>& held_over) {
  if (held_over) return;
  for (;;) {
    if (event_waits(wakes.wait(std::chrono::steady_clock::now()))) return;
    if (wakes.builds_frame(std::chrono::steady_clock::now(), [&] { return app.frame_due(); })) return;
  }
}

// Frames run on demand: on input, when the application asks for a repaint, when a
// look it asked for finds something new, once more right after input so the toolkit
// can settle hover and release states, and after a changed picture until it holds.
// A wake that finds nothing new builds no frame. A frame is rendered and presented only when its image differs from the
// one on screen, the window lost its image, or a screenshot reads it back.
void frame_loop(WindowSession& session, WindowApp& app) {
  SDL_Window* window = session.window();
  FrameImage on_screen;
  std::optional<Image> screenshot;
  WindowWakes wakes;
  std::optional<SDL_Event> held_over;
  uikit::PointerFrames pointer;
  for (;;) {
    wait_for_frame(wakes, app, held_over);
    session.widgets().make_current();
    session.widgets().begin_frame(uikit::Modifiers::from_sdl(static_cast<Uint16>(SDL_GetModState())));
    pointer.begin_frame(pointer_seen());
    const Events events = pump_events(window, app, session.widgets().input(), pointer, held_over);
    // A close request of the window reaches the frame, which may hold it back.
    brevik::window::set_close_requested(session.widgets(), !events.open);
    WindowFrame frame{std::exchange(screenshot, std::nullopt), events.had_input};
    wakes.frame_begins();
    // The backend makes its objects and the atlas's first texture here.
    ImGui_ImplOpenGL3_NewFrame();
    renew_fonts();
    drop_the_uploaded_atlas_pixels();
    ImGui_ImplSDL2_NewFrame();
    pass_pointer(pointer);
    ImGui::NewFrame();
    app.ui(frame);
    ImGui::Render();
    const bool picture_changed = on_screen.changed(*ImGui::GetDrawData());
    const bool present = must_present({.image_changed = picture_changed,
                                       .window_uncovered = events.window_uncovered,
                                       .screenshot = frame.screenshot_requested()});
    if (present) {
      render(window);
      if (frame.screenshot_requested()) {
        screenshot = read_back(window);
        frame.request_repaint();
      }
      SDL_GL_SwapWindow(window);
      on_screen.presented();
    }
    const brevik::window::Commands commands = brevik::window::take_commands(session.widgets());
    if (commands.title) set_title(window, *commands.title);
    if (frame.close_requested() || commands.close) return;
    if (!events.open && !commands.cancel_close) return;
    if (commands.repaint) frame.request_repaint_after(WindowFrame::Delay(16));
    if (events.had_input || brevik::fonts::rebuild_due() || brevik::window::shows_next_frame()) frame.request_repaint();
    std::optional<WindowFrame::Delay> repaint = frame.repaint_after();
    if (!present && repaint) repaint = std::max(*repaint, unpresented_pacing);
    wakes.frame_built(std::chrono::steady_clock::now(), repaint, frame.look_after(), picture_changed);
  }
}

}  // namespace

std::expected<void, WindowError> run_window(const WindowOptions& options, const CreateApp& create) {
  WindowSession session;
  if (auto opened = session.open(options); !opened) return opened;
  CreationContext context{session.imgui(), &session.widgets()};
  const std::unique_ptr<WindowApp> app = create(context);
  frame_loop(session, *app);
  return {};
}

}  // namespace tavrin::ui
