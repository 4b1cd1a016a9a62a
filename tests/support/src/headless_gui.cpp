/*
 * Drives Dear ImGui from queued input instead of a window. Callers set the pointer, buttons, keys
 * and text, and nothing reaches ImGui until the next frame call copies it into the IO state,
 * builds the view and renders it. The colour queries then read that frame's draw lists. Each frame
 * first makes its own ImGui and widget contexts current, so several instances can take turns.
 */
#include "tavrin_test/headless_gui.hpp"


#include <algorithm>

namespace tavrin::test {

namespace {

template <typename Visit>
void for_each_vertex(const ImDrawData& data, Visit visit) {
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawVert& vertex : data.CmdLists[list]->VtxBuffer) visit(vertex);
  }
}

// The physical key of a key code on a US layout, without SDL's video subsystem
// (whose keymap is empty until a window system starts).
SDL_Scancode scancode_of(SDL_Keycode key) {
  // SDL marks key codes that have no character, such as arrows and Ctrl, with this bit and keeps
  // the scancode in the rest.
  if ((key & SDLK_SCANCODE_MASK) != 0) return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
  // Scancodes run from 1 to 9 with 0 after them, while the character 0 comes before 1, so 0 needs
  // its own case below.
  if (key >= SDLK_1 && key <= SDLK_9) return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - SDLK_1));
  switch (key) {
    case SDLK_0: return SDL_SCANCODE_0;
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_TAB: return SDL_SCANCODE_TAB;
    case SDLK_SPACE: return SDL_SCANCODE_SPACE;
    case SDLK_MINUS: return SDL_SCANCODE_MINUS;
    case SDLK_EQUALS: return SDL_SCANCODE_EQUALS;
    case SDLK_LEFTBRACKET: return SDL_SCANCODE_LEFTBRACKET;
    case SDLK_RIGHTBRACKET: return SDL_SCANCODE_RIGHTBRACKET;
    case SDLK_BACKSLASH: return SDL_SCANCODE_BACKSLASH;
    case SDLK_SEMICOLON: return SDL_SCANCODE_SEMICOLON;
    case SDLK_QUOTE: return SDL_SCANCODE_APOSTROPHE;
    case SDLK_BACKQUOTE: return SDL_SCANCODE_GRAVE;
    case SDLK_COMMA: return SDL_SCANCODE_COMMA;
    case SDLK_PERIOD: return SDL_SCANCODE_PERIOD;
    case SDLK_SLASH: return SDL_SCANCODE_SLASH;
    case SDLK_DELETE: return SDL_SCANCODE_DELETE;
    default: return SDL_SCANCODE_UNKNOWN;
  }
}

// The key map the SDL2 backend sets, so ImGui's own widgets see the keys too.
void map_keys(ImGuiIO& io) {
  // The values are indexes into KeysDown, which feed_keys fills by scancode; both must use the
  // same numbering.
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

}  // namespace

// The edges count as inside.
bool Rect::contains(ImVec2 point) const {
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

Rect last_item_rect() { return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }

// The font atlas must be built before the first NewFrame, and asking for its pixels builds it; the
// pixels themselves are not used. Without file names ImGui keeps no settings or log on disk, so
// one test cannot affect another.
HeadlessGui::HeadlessGui(ImVec2 display_size)
    : context_(ImGui::CreateContext()), display_size_(display_size) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // Frames with more vertices than 16-bit indexes reach (a busy sheet) need offsets.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  map_keys(io);
  widgets_.make_current();
}

HeadlessGui::~HeadlessGui() { ImGui::DestroyContext(context_); }

void HeadlessGui::frame(const View& view) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = display_size_;
  io.DeltaTime = frame_seconds;
  io.MousePos = pointer_;
  std::copy(std::begin(buttons_), std::end(buttons_), io.MouseDown);
  widgets_.make_current();
  // Input must be in place before NewFrame, which works out clicks and key presses by comparing it
  // with the frame before.
  feed_keys(io);
  ImGui::NewFrame();
  view();
  ImGui::Render();
}

void HeadlessGui::press_key(SDL_Keycode key, uikit::Modifiers modifiers) {
  // The true marks a key that feed_keys lets go at the start of the following frame.
  pending_keys_.push_back({{.key = key, .scancode = scancode_of(key), .modifiers = modifiers}, true});
}

void HeadlessGui::hold_key(SDL_Keycode key, uikit::Modifiers modifiers) {
  pending_keys_.push_back({{.key = key, .scancode = scancode_of(key), .modifiers = modifiers}, false});
}

void HeadlessGui::release_key(SDL_Keycode key) {
  // The modifiers are those held when this is called, not when the frame takes the event.
  pending_keys_.push_back({{.key = key, .scancode = scancode_of(key), .pressed = false, .modifiers = held_}, false});
}

void HeadlessGui::type_text(std::string_view utf8) { pending_text_ += utf8; }

// Hands this frame's keys to Dear ImGui (down flags and modifiers, the pre-1.87 way)
// and to the frame's key list. A pressed-and-released key is down for this frame and
// up from the next; its modifiers count for this frame only.
void HeadlessGui::feed_keys(ImGuiIO& io) {
  for (const SDL_Scancode scancode : released_next_frame_) io.KeysDown[scancode] = false;
  released_next_frame_.clear();
  // Starts the widgets' input afresh, so it has to come before the keys and text are pushed below.
  widgets_.begin_frame(held_);
  // Starts from what was held before this frame. When Ctrl is released, the frame that takes the
  // release still reports Ctrl as down, and the next one reports it up.
  uikit::Modifiers frame_modifiers = held_;
  for (const PendingKey& pending : pending_keys_) {
    const uikit::KeyEvent& event = pending.event;
    // The scancode indexes a fixed array, so unknown or larger ones skip ImGui; the widgets' key
    // list still gets the event.
    if (event.scancode > SDL_SCANCODE_UNKNOWN && event.scancode < IM_ARRAYSIZE(io.KeysDown)) {
      io.KeysDown[event.scancode] = event.pressed;
      if (pending.release_after) released_next_frame_.push_back(event.scancode);
    }
    // With several presses in one frame, the modifiers of the last one apply to the whole frame.
    if (event.pressed) frame_modifiers = event.modifiers;
    if (event.pressed && !pending.release_after) held_ = event.modifiers;
    if (!event.pressed) held_ = {};
    widgets_.input().push_key(event);
  }
  pending_keys_.clear();
  io.KeyCtrl = frame_modifiers.ctrl;
  io.KeyShift = frame_modifiers.shift;
  io.KeyAlt = frame_modifiers.alt;
  io.KeySuper = frame_modifiers.command;
  // The text goes both to ImGui's own fields and to the widgets' input, and is then dropped so
  // that it is typed once.
  if (!pending_text_.empty()) {
    io.AddInputCharactersUTF8(pending_text_.c_str());
    widgets_.input().push_text(pending_text_);
    pending_text_.clear();
  }
}

void HeadlessGui::set_button(ImGuiMouseButton button, bool down) { buttons_[button] = down; }

// The first frame lets ImGui see the pointer over the item before the button goes down. The
// pointer stays at the position afterwards.
void HeadlessGui::click(ImVec2 position, const View& view, ImGuiMouseButton button) {
  move_pointer(position);
  frame(view);
  set_button(button, true);
  frame(view);
  set_button(button, false);
  frame(view);
}

void HeadlessGui::drag_sideways(ImVec2 from, float travel, const View& view) {
  move_pointer(from);
  frame(view);
  set_button(ImGuiMouseButton_Left, true);
  frame(view);
  // From x 200 with a travel of 100, the pointer is seen at 250 and then at 300, and it is let go
  // at 300 without a further move.
  move_pointer({from.x + travel / 2.0f, from.y});
  frame(view);
  move_pointer({from.x + travel, from.y});
  frame(view);
  set_button(ImGuiMouseButton_Left, false);
  frame(view);
  frame(view);
}

void type_number(HeadlessGui& gui, const HeadlessGui::View& view, ImVec2 at, std::string_view typed) {
  const auto frames = [&](int count) {
    for (int round = 0; round < count; ++round) gui.frame(view);
  };
  gui.move_pointer(at);
  frames(1);
  // Ctrl goes down a frame ahead of the button, so the press is already seen as a Ctrl+click.
  gui.hold_key(SDLK_LCTRL, {.ctrl = true});
  frames(1);
  gui.set_button(ImGuiMouseButton_Left, true);
  frames(1);
  gui.set_button(ImGuiMouseButton_Left, false);
  gui.release_key(SDLK_LCTRL);
  frames(3);
  // The text gets a frame of its own, so the field holds it before Enter arrives.
  gui.type_text(typed);
  frames(1);
  gui.press_key(SDLK_RETURN);
  frames(3);
}

// Needs at least one finished frame, as ImGui has no draw data before the first Render. The next
// frame overwrites what the reference shows.
const ImDrawData& HeadlessGui::draw_data() const {
  ImGui::SetCurrentContext(context_);
  return *ImGui::GetDrawData();
}

std::size_t HeadlessGui::vertices_with_colour(ImU32 colour) const {
  std::size_t count = 0;
  for_each_vertex(draw_data(), [&](const ImDrawVert& vertex) { count += vertex.col == colour; });
  return count;
}

std::optional<Rect> HeadlessGui::bounds_of_colour(ImU32 colour) const {
  std::optional<Rect> bounds;
  for_each_vertex(draw_data(), [&](const ImDrawVert& vertex) {
    if (vertex.col != colour) return;
    // Starts from the first matching vertex and not from zero, which would stretch the box to the
    // origin.
    if (!bounds) bounds = Rect{vertex.pos, vertex.pos};
    bounds->min = {std::min(bounds->min.x, vertex.pos.x), std::min(bounds->min.y, vertex.pos.y)};
    bounds->max = {std::max(bounds->max.x, vertex.pos.x), std::max(bounds->max.y, vertex.pos.y)};
  });
  return bounds;
}

}  // namespace tavrin::test
